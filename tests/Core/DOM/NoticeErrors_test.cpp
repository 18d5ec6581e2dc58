// Component notices the script side cannot follow: each is reported to the
// script host once, with its code, module and line, and the component tree
// stays as the components linked it.
#include "Core/DOM/DOMManager.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/AssetScriptStage.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TestAssetScriptClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr int32_t kPlayerId = 1;
const char* const kNoticeText = "The script world could not follow a change of the component tree.";

std::string NoticeError(int32_t line)
{
    return ScriptErrorLine(static_cast<int32_t>(0x80043C8Cu), kNoticeText, "Core\\DOM\\DOMManager", line);
}

struct NoticeCase {
    const char* name;
    // Done with the host's lines cleared; the line of the error it must
    // report, 0 for none.
    std::function<void(AssetScriptStage&, DOMManager&)> act;
    int32_t line;
    // Spin's parent afterwards: Wheels, or none.
    bool spinUnderWheels;
};

TEST(NoticeErrorsTest, EachNoticeErrorIsReportedOnceAndTheTreeStaysLinked)
{
    const NoticeCase cases[] = {
        {"a child without a virtual asset attached under the stage",
         [](AssetScriptStage& stage, DOMManager& world) { world.OnChildAttached(kPlayerId, stage.StageAsset(), nullptr); },
         714, true},
        {"a child without a virtual asset detached from the stage",
         [](AssetScriptStage& stage, DOMManager& world) { world.OnChildDetached(kPlayerId, stage.StageAsset(), nullptr); },
         774, true},
        // A component without an object is the rule: its object is made
        // when a script reaches it, with the children attached meanwhile.
        {"a child attached under a parent whose object is gone",
         [](AssetScriptStage& stage, DOMManager& world) {
             VAsset* wheels = stage.WheelsAsset();
             VAsset* spin = stage.SpinAsset();
             wheels->RemoveChild(spin);
             world.UnregisterScriptObject(wheels);
             stage.scripted.host.Clear();
             wheels->AddChild(spin);
             // The components link at the next frame.
             stage.Frame();
         },
         0, true},
        // A removal reaches the world before the detach that follows it:
        // the objects it let go of are no error.
        {"a child detached from a parent whose object the world let go of",
         [](AssetScriptStage& stage, DOMManager& world) {
             world.UnregisterScriptObject(stage.WheelsAsset());
             stage.WheelsAsset()->RemoveChild(stage.SpinAsset());
         },
         0, false},
        {"an update of a component whose object is gone",
         [](AssetScriptStage& stage, DOMManager& world) {
             world.UnregisterScriptObject(stage.WheelsAsset());
             world.OnAssetUpdated(kPlayerId, stage.WheelsAsset());
         },
         0, true},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        AssetScriptStage stage;
        VAsset* spin = stage.SpinAsset();
        stage.scripted.host.Clear();
        c.act(stage, stage.scripted.World());
        EXPECT_EQ(stage.scripted.host.Lines(), c.line != 0 ? Lines{NoticeError(c.line)} : Lines{});
        EXPECT_EQ(stage.StageAsset()->GetAssetChildCount(), 1);
        EXPECT_EQ(stage.WheelsAsset()->GetAssetChildCount(), c.spinUnderWheels ? 1 : 0);
        if (c.spinUnderWheels)
            EXPECT_EQ(stage.WheelsAsset()->GetAssetChild(0), spin);
        // The world goes on: the next frame and the next program run.
        stage.Frame();
        EXPECT_EQ(stage.Run("output('still here');"), Lines{"output: still here"});
        // A notice of another player reaches no host.
        stage.scripted.World().OnChildAttached(kPlayerId + 1, stage.StageAsset(), nullptr);
        EXPECT_EQ(stage.scripted.host.Lines(), Lines{});
    }
}

// The test classes without "Group": the stage's group has no script object.
const ScriptClassList& ClassesWithoutGroup()
{
    static const ScriptClassList classes = [] {
        ScriptClassList list = TestAssetScriptClasses();
        std::erase_if(list, [](const ScriptClassEntry& entry) { return std::strcmp(entry.scriptName, "Group") == 0; });
        return list;
    }();
    return classes;
}

TEST(NoticeErrorsTest, ATypeWithoutAScriptClassIsReportedOnceForTheWholeLoad)
{
    AssetScriptStage stage(ClassesWithoutGroup());
    // Announced, attached under the stage, and the parent of Spin: one report.
    EXPECT_EQ(stage.scripted.host.Lines(), Lines{NoticeError(173)});
    EXPECT_EQ(stage.scripted.World().FindScriptObject(stage.WheelsAsset()), nullptr);
    // Its child still has its object, and its program ran.
    EXPECT_NE(stage.scripted.World().FindScriptObject(stage.SpinAsset()), nullptr);
    EXPECT_EQ(stage.Value(u"typeof scene.Stage"), "object");

    stage.scripted.host.Clear();
    VAsset* spin = stage.SpinAsset();
    stage.WheelsAsset()->RemoveChild(spin);
    stage.WheelsAsset()->AddChild(spin);
    stage.Frame();
    stage.scripted.World().OnAssetUpdated(kPlayerId, stage.WheelsAsset());
    EXPECT_EQ(stage.scripted.host.Lines(), Lines{});
    EXPECT_EQ(stage.WheelsAsset()->GetAssetChildCount(), 1);
}

// A child no script reached has no object, and a removed one has let go of
// it: only an object the world still holds for the child, yet cannot find,
// is missed on its detach.
TEST(NoticeErrorsTest, ADetachMissingAnObjectTheWorldHoldsIsLoggedOnce)
{
    const auto missedIn = [](const ScopedCapturingLog& log) {
        const auto entries = log.Entries();
        return std::count_if(entries.begin(), entries.end(), [](const ScopedCapturingLog::Entry& entry) {
            return entry.text.find("script object is missing") != std::string::npos;
        });
    };
    struct Case {
        const char* name;
        std::function<void(AssetScriptStage&)> before;
        long logged;
    };
    const Case cases[] = {
        {"a child whose object left its slot",
         [](AssetScriptStage& stage) { stage.scripted.World().GetEnvironment().scriptObjects.Take(stage.SpinAsset()); },
         1},
        {"a child whose object the world let go of",
         [](AssetScriptStage& stage) { stage.scripted.World().UnregisterScriptObject(stage.SpinAsset()); }, 0},
        {"a child with its object", [](AssetScriptStage&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetScriptStage stage;
        c.before(stage);
        ScopedCapturingLog log;
        stage.WheelsAsset()->RemoveChild(stage.SpinAsset());
        EXPECT_EQ(missedIn(log), c.logged);
    }
}

}  // namespace
