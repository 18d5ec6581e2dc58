// Trees changed from inside the world's attach and detach notices: a
// collection property redefined as a getter runs while the world publishes
// an attached or detached child, and clears the scene, attaches the layer
// again or copies the parent there. Frames are walked between the changes
// and the presentation then closes; under the sanitizers any table of the
// frame that kept a component past its end fails the case. A getter that
// re-enters the notices without end is stopped at the world's bound like any
// runaway: the stop is said, and the world runs the next program.
#include "Core/ScriptEngine/ScriptEngine.h"
#include "tests/support/SurfaceScriptStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct NoticeCase {
    const char* name;
    // Run, then a frame, then the second program, then two frames. Each
    // getter says "notice" when it runs.
    const char* setUp;
    const char* then;
    // How many runs are stopped at the bound (each program's, if it runs
    // away), and the bound then (the stage's own is long).
    int stops = 0;
    int32_t runTimeMs = 0;
};

const NoticeCase kNoticeCases[] = {
    {"cameras getter clears the scene and attaches the layer again",
     "var layer = scene.Stage;"
     "Object.defineProperty(layer, 'cameras', {get: function () { output('notice'); scene.clear();"
     " scene.attach(layer); }, configurable: true});"
     "scene.attach(layer); var c = new Camera('Lens'); layer.attach(c);",
     "layer.detach(c); layer.attach(c);"},
    {"cameras getter clears the scene for good",
     "var layer = scene.Stage;"
     "Object.defineProperty(layer, 'cameras', {get: function () { output('notice'); scene.clear(); },"
     " configurable: true});"
     "var c = new Camera('Lens'); layer.attach(c);",
     "layer.detach(c); layer.attach(c);"},
    {"groups getter attaches a copy of the parent",
     "var layer = scene.Stage;"
     "Object.defineProperty(layer, 'groups', {get: function () { output('notice'); scene.attach(layer.copy()); },"
     " configurable: true});"
     "layer.attach(new Group('Extra'));",
     "layer.detach(layer.Rig); layer.attach(new Group('More'));"},
    {"lights getter detaches the layer and clears the scene in turn",
     "var layer = scene.Stage; var n = 0;"
     "Object.defineProperty(layer, 'lights', {get: function () { output('notice');"
     " if (++n % 2) scene.detach(layer); else { scene.clear(); scene.attach(layer); } }, configurable: true});"
     "var sun = layer.Sun; layer.detach(sun); layer.attach(sun);",
     "layer.attach(new Light('Lamp')); scene.attach(layer);"},
    {"models getter attaches a copy of the group and clears the scene",
     "var rig = scene.Stage.Rig; var box = rig.Box;"
     "Object.defineProperty(rig, 'models', {get: function () { output('notice'); scene.Stage.attach(rig.copy());"
     " }, configurable: true});"
     "rig.detach(box); rig.attach(box);",
     "Object.defineProperty(rig, 'models', {get: function () { output('notice'); scene.clear(); }});"
     "rig.detach(box); scene.attach(rig.parent);"},
    {"cameras getter clears the scene and attaches the layer and the camera being attached",
     "var layer = scene.Stage; var c = new Camera('Lens');"
     "Object.defineProperty(layer, 'cameras', {get: function () { if (!globalThis.said) output('notice');"
     " globalThis.said = 1; scene.clear(); scene.attach(layer); layer.attach(c); }, configurable: true});"
     "layer.attach(c);",
     "layer.detach(c); layer.attach(c);", 2, 500},
};

size_t CountStops(const Lines& lines)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("script stopped") != std::string::npos;
    }));
}

TEST(TreeChangesInNoticesTest, FramesAndTheCloseAfterTreeChangesInNoticesTouchNothingGone)
{
    for (const NoticeCase& noticeCase : kNoticeCases) {
        SCOPED_TRACE(noticeCase.name);
        Lines said;
        {
            SurfaceScriptStage stage;
            if (noticeCase.runTimeMs != 0) {
                ScriptEngine& engine = *stage.scripted.World().GetScriptEngine();
                ScriptLimits limits = engine.GetLimits();
                limits.runTimeMs = noticeCase.runTimeMs;
                engine.SetLimits(limits);
            }
            said = stage.Run(noticeCase.setUp);
            stage.Frame();
            const Lines then = stage.Run(noticeCase.then);
            said.insert(said.end(), then.begin(), then.end());
            stage.Frame();
            stage.Frame();
            EXPECT_EQ(CountStops(said), static_cast<size_t>(noticeCase.stops)) << ::testing::PrintToString(said);
            EXPECT_EQ(stage.Run("output('after');"), Lines{"output: after"});
        }
        // The trees did change from inside the notices.
        EXPECT_NE(std::count(said.begin(), said.end(), "output: notice"), 0) << ::testing::PrintToString(said);
    }
}

}  // namespace
