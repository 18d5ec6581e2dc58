/*
 * Stages a camera and a grouped box for tests of node scripting, with a script class list that
 * adds a plain Model class to the built-in ones. The constructor builds the tree, plays it and
 * runs two frames so that layout has settled before a program starts. Frame refills the recorded
 * render items, and ItemOf then ties a component to what was recorded for it.
 */
#include "tests/support/NodeScriptStage.h"

#include "Core/Component/Camera.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "Core/DOM/NodeScriptObjectImpl.h"
#include "Core/Utility/Rect.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/TestAssetScriptClasses.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Models as plain node objects, for the box corners of a drawn mesh.
class TestNodeModel final : public NodeScriptObjectImpl<TestNodeModel> {
public:
    static constexpr const char* kScriptName = "Model";
    static constexpr int32_t kClassId = 0x3000008;
    static constexpr bool kConstructible = false;
    static constexpr const char16_t* kModule = u"TestNodeModel";
    TestNodeModel(JSContext* context, JSObject* object) : NodeScriptObjectImpl(context, object) {}
};

// Throws on an unknown name, an empty asset or a component of another type, so Eye, Rig and Box
// can return plain references.
template <typename Component>
Component& Staged(NodeScriptStage& stage, const char16_t* name)
{
    VAsset* asset = stage.Find(name);
    auto* component = asset ? dynamic_cast<Component*>(asset->GetComponent()) : nullptr;
    if (!component)
        throw std::runtime_error("no such staged component");
    return *component;
}

}  // namespace

const ScriptClassList& NodeStageClasses()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for every stage that uses it.
    static const ScriptClassList classes =
        WithTestClasses(BuiltInClassesWithStandIns(), {ScriptClassEntryOf<TestNodeModel>()});
    return classes;
}

NodeScriptStage::NodeScriptStage() : scripted(1, NodeStageClasses())
{
    SampleBuilder& builder = scripted.builder;
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Eye", Vector3(0.0f, 0.0f, -400.0f), Vector3(0.0f, 0.0f, 0.0f));
    CGroup& rig = builder.AddGroup(layer, u"Rig", Vector3(0.0f, 0.0f, 0.0f));
    builder.AddPrimitive(rig, u"Box", PrimitiveKind::Box, 1, Color(0.9f, 0.2f, 0.2f, 1.0f), Vector3(0.0f, 0.0f, 0.0f));
    stage_ = builder.Stage(layer);
    scripted.Play(kWidth, kHeight);
    // A layer places its rectangle, and its camera its view, at the end of a frame.
    Frame();
    Frame();
}

Lines NodeScriptStage::Run(const char* program)
{
    return scripted.Run(program);
}

void NodeScriptStage::Frame()
{
    // Without this the items of earlier frames would pile up and ItemOf could return an outdated
    // one.
    renderContext.items.clear();
    scripted.presentation.Tick(&renderContext, false, nullptr);
}

VAsset* NodeScriptStage::Find(const char16_t* name)
{
    return scripted.presentation.GetAssetMediator()->FindAssetByName(name);
}

CCamera& NodeScriptStage::Eye() { return Staged<CCamera>(*this, u"Eye"); }
CGroup& NodeScriptStage::Rig() { return Staged<CGroup>(*this, u"Rig"); }
CModel& NodeScriptStage::Box() { return Staged<CModel>(*this, u"Box"); }

const RecordingRenderContext::Item* NodeScriptStage::ItemOf(const CAsset& component) const
{
    // Items are matched by the address of the render object, and the first match wins. The result
    // points into the recorded items, so it must not be used after the next Frame, which clears
    // them.
    RenderObject* object = const_cast<CAsset&>(component).GetRenderObject();
    for (const RecordingRenderContext::Item& item : renderContext.items) {
        if (item.object == object)
            return &item;
    }
    return nullptr;
}

void RunNodeProgramCases(const std::vector<NodeProgramCase>& cases)
{
    for (const NodeProgramCase& test : cases) {
        SCOPED_TRACE(test.program);
        NodeScriptStage stage;
        EXPECT_EQ(stage.Run(test.program), test.lines);
        // The frame is optional so that a case can check values just as the script left them,
        // before a tick acts on them.
        if (test.frame)
            stage.Frame();
        if (test.check) {
            EXPECT_TRUE(test.check(stage));
        }
    }
}
