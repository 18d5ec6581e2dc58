// Every kind of integer property of the component classes converts a
// script's number the one way: the class template's own (scene, Behavior,
// AnimationTrack) and the checked node classes' alike.
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "tests/Core/DOM/IntegerConversionCases.h"
#include "tests/support/AssetScriptStage.h"
#include "tests/support/NodeScriptStage.h"

#include <gtest/gtest.h>

namespace {

TEST(IntegerPropertiesTest, TheClassTemplatesIntegersRoundAsArgumentsDo)
{
    AssetScriptStage stage(BuiltInClassesWithStandIns());
    CLayer& layer = stage.scripted.builder.NewLayer(u"Tracks", LayerPlacement{});
    CGroup& mover = stage.scripted.builder.AddGroup(layer, u"Mover", Vector3(0.0f, 0.0f, 0.0f));
    stage.scripted.builder.AddTrack(mover, u"Slide", u"Position.x", {{0, -100.0f}, {2000, 100.0f}});
    stage.scripted.builder.Stage(layer);
    stage.Frame();
    ASSERT_EQ(stage.Value(u"(Object.getPrototypeOf(scene.Tracks.Mover.Slide) === AnimationTrack) + ' ' +"
                          u"(scene.Stage.Wheels.Spin instanceof Behavior)"),
              "true true");
    const auto value = [&](const char16_t* source) { return stage.Value(source); };
    for (const char* target : {"scene.contextType", "scene.Stage.Wheels.Spin.contextType",
                               "scene.Tracks.Mover.Slide.contextType"}) {
        SCOPED_TRACE(target);
        ExpectIntegerConversions(value, target);
    }
    // A number without a 32-bit integer passes 0 and is reported, never wrapped.
    EXPECT_EQ(stage.Run("scene.contextType = 2; scene.contextType = 4294967298; output(scene.contextType);"),
              (Lines{kInvalid, "output: 0"}));
}

TEST(IntegerPropertiesTest, TheNodeClassesIntegersRoundTheSameWay)
{
    NodeScriptStage stage;
    const auto value = [&](const char16_t* source) { return stage.Value(source); };
    ExpectIntegerConversions(value, "scene.Stage.Eye.fogMode");
}

}  // namespace
