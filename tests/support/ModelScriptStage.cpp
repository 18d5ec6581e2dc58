/*
 * Stages a lit box in front of a camera and lets tests script it, then look at the components or
 * at real pixels. Frame ticks into the recording context, while Draw ticks and renders through a
 * headless drawing context that the caller supplies. Both advance the same presentation, so a Draw
 * also counts as frames played for whatever the test does next.
 */
#include "tests/support/ModelScriptStage.h"

#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/Utility/Rect.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/TestAssetScriptClasses.h"

#include <gtest/gtest.h>

#include <stdexcept>

ModelScriptStage::ModelScriptStage() : scripted(1, TestAssetScriptClasses())
{
    SampleBuilder& builder = scripted.builder;
    builder.SetUpPresentation(u"Models", kWidth, kHeight, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Eye", Vector3(0.0f, 0.0f, -400.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(0.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    CGroup& rig = builder.AddGroup(layer, u"Rig", Vector3(0.0f, 0.0f, 0.0f));
    CModel& box = builder.AddPrimitive(rig, u"Box", PrimitiveKind::Box, 1, Color(0.9f, 0.1f, 0.1f, 1.0f),
                                       Vector3(0.0f, 0.0f, 0.0f));
    // The material is renamed before the layer is staged, so programs and tests know it as Paint
    // from the start.
    SampleBuilder::MaterialOf(box).SetName(u"Paint");
    builder.Stage(layer);
    const Rect view{0, 0, kWidth, kHeight};
    scripted.presentation.SetViewport(view);
    scripted.presentation.SetRenderRect(view);
    scripted.presentation.SetInitialized(true);
    scripted.presentation.Play();
    // A layer places its rectangle, and its camera its view, at the end of a frame.
    Frame();
    Frame();
}

Lines ModelScriptStage::Run(const char* program)
{
    // Starts from an empty host so that the returned lines belong to this program alone.
    scripted.host.Clear();
    RunProgram(scripted.World(), program);
    Lines lines = scripted.host.Lines();
    scripted.host.Clear();
    return lines;
}

void ModelScriptStage::Frame()
{
    renderContext.items.clear();
    scripted.presentation.Tick(&renderContext, false, nullptr);
}

PixelImage ModelScriptStage::Draw(HeadlessDrawing& drawing)
{
    const Rect view{0, 0, kWidth, kHeight};
    drawing.context->SetViewport(&view);
    drawing.context->SetBackgroundColor(0.0f, 0.0f, 0.0f);
    // Two rounds are needed because placement done at the end of the first tick shows only in the
    // second. The surface is read after the loop, so the first image is overwritten. The recording
    // context is not touched and keeps the items of the last Frame.
    for (int32_t i = 0; i < 2; ++i) {
        scripted.presentation.Tick(drawing.context.get(), false, nullptr);
        drawing.context->Render();
    }
    return ReadSurface(*drawing.gl);
}

void ModelScriptStage::CollectGarbage()
{
    scripted.World().GetScriptEngine()->GetMainContext()->CollectGarbage();
}

VAsset* ModelScriptStage::Find(const char16_t* name)
{
    return scripted.presentation.GetAssetMediator()->FindAssetByName(name);
}

CModel& ModelScriptStage::Box()
{
    // Looked up anew on each call; a missing asset or a component that is not a model throws
    // instead of giving a null reference.
    VAsset* asset = BoxAsset();
    auto* model = asset ? dynamic_cast<CModel*>(asset->GetComponent()) : nullptr;
    if (!model)
        throw std::runtime_error("no staged box");
    return *model;
}

CMaterial* ModelScriptStage::BoxSubsetMaterial()
{
    return Box().FindMeshEntry(0);
}

void RunModelProgramCases(const std::vector<ModelProgramCase>& cases)
{
    for (const ModelProgramCase& test : cases) {
        SCOPED_TRACE(test.program);
        ModelScriptStage stage;
        EXPECT_EQ(stage.Run(test.program), test.lines);
        // The frame comes before the check, so the check sees the components after a tick and not
        // just after the script's own writes.
        stage.Frame();
        if (test.check) {
            EXPECT_TRUE(test.check(stage));
        }
    }
}
