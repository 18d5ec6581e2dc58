/*
 * Drives a component's context object from scripts, then checks the printed lines and the native
 * time state behind them. Scripts deal in seconds, the time aspect in whole milliseconds. The
 * context acts on the component's time base owner, which may be the component itself or another
 * one. Owner resolves it at the moment of the call, so OwnTimeBase has to run first where a test
 * wants Wheels itself to be changed.
 */
#include "Core/VirtualAssets/TimeBase.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/AssetScriptStage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Wheels gets a time base of its own, so it is its own time base owner.
void OwnTimeBase(AssetScriptStage& stage)
{
    stage.WheelsAsset()->GetTimeAspect().SetHasOwnTimeBase(true);
}

VTimeAspect& Owner(AssetScriptStage& stage)
{
    return *stage.WheelsAsset()->GetTimeAspect().GetTimeBaseOwner();
}

// Compares native milliseconds, so a range error can't hide behind the conversion back to seconds.
std::function<bool(AssetScriptStage&)> Range(int32_t start, int32_t end)
{
    return [start, end](AssetScriptStage& stage) {
        return Owner(stage).GetMinTime() == start && Owner(stage).GetMaxTime() == end;
    };
}

std::function<bool(AssetScriptStage&)> Held(bool held)
{
    // A stage without a time base fails both variants, so Held(false) can't pass merely because
    // nothing exists to be held.
    return [held](AssetScriptStage& stage) {
        TimeBase* base = Owner(stage).GetTimeBase();
        return base && base->IsHeld() == held;
    };
}

// The fraction of a millisecond is cut toward zero: 1.9999 s is 1999.9 ms and becomes 1999, and
// -0.0015 s is -1.5 ms and becomes -1. Setting jumpTo moves the start of the range without
// touching its end, so 2 leaves a range from 2000 to 0.
TEST(ContextScriptObjectTest, TimesCrossAsSecondsAndLandAsWholeMilliseconds)
{
    RunProgramCases(
        {
            {"var c = scene.Stage.Wheels.context; c.maxTime = 1.9999; output(Math.round(c.maxTime * 1000));",
             {"output: 1999"}, Range(0, 1999)},
            {"var c = scene.Stage.Wheels.context; c.minTime = -0.0015; output(Math.round(c.minTime * 1000));",
             {"output: -1"},
             Range(-1, 0)},
            {"var c = scene.Stage.Wheels.context; c.jumpTo = 2; output(c.minTime);", {"output: 2"}, Range(2000, 0)},
            {"var c = scene.Stage.Wheels.context; c.maxTime = '1.5'; output(c.maxTime);", {"output: 1.5"},
             Range(0, 1500)},
            // The jump time is the end of the range, and is authored too.
            {"var c = scene.Stage.Wheels.context; c.maxTime = 4; c.jumpTime = 3; output(c.jumpTime === c.maxTime);",
             {"output: true"},
             [](AssetScriptStage& stage) { return stage.WheelsAsset()->GetPublishable()->GetJumpTime() == 3.0f; }},
            {"var c = scene.Stage.Wheels.context; c.contextTime = 0.5; output(c.contextTime);", {"output: 0.5"},
             [](AssetScriptStage& stage) { return Owner(stage).GetClockTime() == 500; }},
        },
        OwnTimeBase);
}

// 3e6 seconds would be 3e9 milliseconds, above the 32-bit limit of 2147483647, so it is refused
// like the values that aren't numbers. The earlier 2000 must survive a refused write.
TEST(ContextScriptObjectTest, TimesWithoutAWholeMillisecondValueAreRefused)
{
    RunProgramCases(
        {
            {"var c = scene.Stage.Wheels.context; c.maxTime = 2; c.maxTime = NaN; output(c.maxTime);",
             {kInvalid, "output: 2"}, Range(0, 2000)},
            {"var c = scene.Stage.Wheels.context; c.maxTime = 2; c.maxTime = Infinity;", {kInvalid}, Range(0, 2000)},
            {"var c = scene.Stage.Wheels.context; c.minTime = -Infinity;", {kInvalid}, Range(0, 0)},
            {"var c = scene.Stage.Wheels.context; c.maxTime = 3e6;", {kInvalid}, Range(0, 0)},
            {"var c = scene.Stage.Wheels.context; c.jumpTo = 'soon';", {kInvalid}, Range(0, 0)},
            {"var c = scene.Stage.Wheels.context; c.contextTime = {};", {kInvalid},
             [](AssetScriptStage& stage) { return Owner(stage).GetClockTime() == 0; }},
        },
        OwnTimeBase);
}

TEST(ContextScriptObjectTest, PlayAndPauseHoldTheTimeBaseAndTakeNoArguments)
{
    RunProgramCases(
        {
            {"scene.Stage.Wheels.context.pause();", {}, Held(true)},
            {"var c = scene.Stage.Wheels.context; c.pause(); c.play();", {}, Held(false)},
            {"scene.Stage.Wheels.context.pause(1);", {kCount}, Held(false)},
            {"var c = scene.Stage.Wheels.context; c.pause(); c.play(1, 2);", {kCount}, Held(true)},
            {"new scene.Stage.Wheels.context.constructor();", {}, {}},
        },
        [](AssetScriptStage& stage) {
            // Wheels has to become its own owner before PlaySelf, or the inherited owner would be
            // started instead. Starting unheld lets the refused pause(1) be told from one that
            // took effect.
            OwnTimeBase(stage);
            Owner(stage).PlaySelf();
        });
}

TEST(ContextScriptObjectTest, AComponentHasOneContextObjectBoundToIt)
{
    AssetScriptStage stage;
    EXPECT_EQ(stage.Run("var w = scene.Stage.Wheels; output(w.context === w.context);"
                        "output(w.context !== scene.Stage.context); w.context.maxTime = 4;"
                        "output(w.context.maxTime);"),
              (Lines{"output: true", "output: true", "output: 4"}));
    // Wheels has no time base of its own here, so the 4 seconds written through its context reach
    // the inherited owner.
    EXPECT_EQ(Owner(stage).GetMaxTime(), 4000);
}

// The script variable c outlives the first Run, so the same context object is used before and
// after the owner changes. An owner remembered at creation would still print the inherited end and
// send the 7 there.
TEST(ContextScriptObjectTest, TheOwnerIsLookedUpAtEveryAccess)
{
    AssetScriptStage stage;
    VTimeAspect& own = stage.WheelsAsset()->GetTimeAspect();
    VTimeAspect* inherited = own.GetTimeBaseOwner();
    ASSERT_NE(inherited, &own);
    const int32_t inheritedEnd = inherited->GetMaxTime();
    // The new time base starts with an end of 0, so the inherited end has to differ from 0 for the
    // switch to be visible.
    ASSERT_NE(inheritedEnd, 0);
    EXPECT_EQ(stage.Run("var c = scene.Stage.Wheels.context; output(c.maxTime > 0);"), Lines{"output: true"});
    OwnTimeBase(stage);
    EXPECT_EQ(stage.Run("output(c.maxTime); c.maxTime = 7; output(c.maxTime);"), (Lines{"output: 0", "output: 7"}));
    EXPECT_EQ(own.GetMaxTime(), 7000);
    EXPECT_EQ(inherited->GetMaxTime(), inheritedEnd);
}

}  // namespace
