/*
 * Stages a small scene for script tests, runs programs in it and looks up the components they
 * changed. The constructor builds the tree, starts playing and ticks two frames, so a test begins
 * with layout and camera in place. Programs and values go through the scripted presentation, while
 * Frame feeds the recording context. The table helpers at the end either stage anew for each
 * program or share one stage between expressions.
 */
#include "tests/support/SurfaceScriptStage.h"

#include "Common/Code/Utf8.h"
#include "Core/Component/Group.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "Core/Utility/Rect.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "tests/support/NodeScriptStage.h"
#include "tests/support/ScriptWorldChecks.h"

#include <gtest/gtest.h>

SurfaceScriptStage::SurfaceScriptStage() : scripted(1, NodeStageClasses())
{
    // Some cases build the largest primitives in one call: a busy test
    // machine must not make the watchdog stop them.
    ScriptEngine& engine = *scripted.World().GetScriptEngine();
    // The limits are read, changed in one field and set back, so the others keep their values.
    ScriptLimits limits = engine.GetLimits();
    limits.runTimeMs = 60000;
    engine.SetLimits(limits);
    // The scripted presentation is set up already (320 x 240, black): a
    // second set-up would leave its first root scene behind.
    SampleBuilder& builder = scripted.builder;
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Eye", Vector3(0.0f, 0.0f, -400.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(0.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    CGroup& rig = builder.AddGroup(layer, u"Rig", Vector3(0.0f, 0.0f, 0.0f));
    builder.AddPrimitive(rig, u"Box", PrimitiveKind::Box, 1, Color(0.8f, 0.4f, 0.2f, 1.0f), Vector3(0.0f, 0.0f, 0.0f));
    // Sits 5000 units along x, away from the box at the origin that the camera looks at.
    CModel& panel = builder.AddPrimitive(rig, u"Panel", PrimitiveKind::Plane, 1, Color(0.5f, 0.5f, 0.5f, 1.0f),
                                         Vector3(5000.0f, 0.0f, 0.0f));
    const GeneratedImage pixels =
        CheckerImage(kWallWidth, kWallHeight, 16, Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 1.0f));
    CImage& wall = builder.AddImageTexture(SampleBuilder::MaterialOf(panel), u"Wall", pixels);
    // As drawing would prepare it.
    wall.GetImageBuffer()->SetConverted(pixels.pixels.data(), pixels.descriptor);
    stage_ = builder.Stage(layer);
    scripted.Play(kWidth, kHeight);
    // A layer places its rectangle, and its camera its view, at the end of a frame.
    Frame();
    // The first frame ends by placing the rectangle and the view; this one is walked with both in
    // place.
    Frame();
}

Lines SurfaceScriptStage::Run(const char* program)
{
    return scripted.Run(program);
}

void SurfaceScriptStage::Frame(IRenderContext* context)
{
    // Cleared also when the caller passes its own context, so a test can't mistake an earlier
    // frame's items for this one's.
    renderContext.items.clear();
    scripted.presentation.Tick(context ? context : &renderContext, false, nullptr);
}

VAsset* SurfaceScriptStage::Find(const char16_t* name)
{
    // Starts at the layer's parent when it has one, so the search also covers the layer's siblings
    // and the parent itself.
    VAsset* root = stage_->GetAssetParent() ? stage_->GetAssetParent() : stage_;
    std::vector<VAsset*> pending{root};
    while (!pending.empty()) {
        VAsset* asset = pending.back();
        pending.pop_back();
        if (asset->GetName().Equals(name, true))
            return asset;
        // Pushed last to first because the stack pops its newest entry. With children A and B, A
        // is popped next and its whole subtree is searched before B, which decides the winner
        // among equal names.
        for (int32_t i = asset->GetAssetChildCount(); i-- > 0;)
            pending.push_back(asset->GetAssetChild(i));
    }
    return nullptr;
}

VAsset* SurfaceScriptStage::FindRegistered(const char16_t* name)
{
    return scripted.presentation.GetAssetMediator()->FindAssetByName(name);
}

void RunSurfaceProgramCases(const std::vector<SurfaceProgramCase>& cases)
{
    for (const SurfaceProgramCase& test : cases) {
        SCOPED_TRACE(test.program);
        // A new stage for each case keeps one program's changes from reaching the next. The check
        // runs after the program, on the same stage.
        SurfaceScriptStage stage;
        EXPECT_EQ(stage.Run(test.program), test.lines);
        // A case with an empty check compares the lines alone.
        if (test.check) {
            EXPECT_TRUE(test.check(stage));
        }
    }
}

std::vector<SurfaceProgramCase> SurfaceErrorCases(const std::vector<std::pair<const char*, std::string>>& programs,
                                                  const std::function<bool(SurfaceScriptStage&)>& unchanged)
{
    std::vector<SurfaceProgramCase> cases;
    // The expected list has exactly one line, so a program that goes on and gives a second one
    // fails the comparison.
    for (const auto& [program, line] : programs)
        cases.push_back({program, {line}, unchanged});
    return cases;
}

void ExpectSurfaceValues(SurfaceScriptStage& stage, const std::vector<std::pair<const char16_t*, std::string>>& cases)
{
    // The stage is shared, so what one source changes stays for those after it; the order of the
    // cases matters.
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(source));
        EXPECT_EQ(stage.Value(source), expected);
    }
}
