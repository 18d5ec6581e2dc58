#include "Core/Component/Layer.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/AssetScriptStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The stage with a streamed music ("Tune", never loaded) on a layer of its
// own, the presentation's clock frozen at 1 s and Wheels given a time base
// of its own (held, with an empty range, until a script says otherwise).
class PresentationTimeStage : public AssetScriptStage {
public:
    PresentationTimeStage() : AssetScriptStage(BuiltInClassesWithStandIns())
    {
        CLayer& media = scripted.builder.NewLayer(u"Media", LayerPlacement{});
        scripted.builder.AddMusic(media, u"Tune", u"never-there.mp3", false);
        scripted.builder.Stage(media);
        WheelsAsset()->SetTimeIndependent(true);
        FrameAt(1000);
    }

    void FrameAt(int32_t milliseconds)
    {
        scripted.presentation.SetFrozenTime(milliseconds);
        Frame();
    }
};

TEST(PresentationScriptObjectTest, RealTimeIsTheFrameClockInSecondsAsAFloat)
{
    PresentationTimeStage stage;
    stage.scripted.presentation.SetFrozenTime(1234);
    ExpectScriptletValues(stage, {
                                     {u"scene.presentation.realTime === Math.fround(1.234)", "true"},
                                     {u"var p = scene.presentation; p.realTime = 7; Math.round(p.realTime * 1000)",
                                      "1234"},
                                     {u"Object.keys(scene.presentation).length", "0"},
                                 });
    stage.scripted.presentation.SetFrozenTime(-2500);
    EXPECT_EQ(stage.Value(u"scene.presentation.realTime"), "-2.5");
}

TEST(PresentationScriptObjectTest, MethodsTakeTheirArgumentsAsTheClassSays)
{
    PresentationTimeStage stage;
    ExpectScriptletValues(
        stage, {
                   {u"var p = scene.presentation; typeof p.getContext()", "undefined"},
                   {u"typeof p.getContext(1, 'two', {})", "undefined"},
                   {u"p.getContext.length + ' ' + p.isBuffered.length", "1 1"},
                   {u"p.isBuffered('Nothing') + ' ' + p.isBuffered('Wheels') + ' ' + p.isBuffered('Spin')",
                    "true true true"},
                   {u"p.isBuffered(42)", "true"},
                   {u"p.isBuffered('Tune')", "false"},
                   {u"p.isBuffered()", "error: Incorrect Number of Arguments"},
                   {u"p.isBuffered('Tune', 'Spin')", "error: Incorrect Number of Arguments"},
                   {u"p.isBuffered.call(scene, 'Nothing')", "error: General Script Error"},
                   // Objects of the class that no scene handed a presentation.
                   {u"presentation.realTime", "error: General Script Error"},
                   {u"presentation.isBuffered('Nothing')", "error: General Script Error"},
                   {u"typeof presentation.getContext()", "undefined"},
               });
}

// One script call on the running stage, then a frame at the time given;
// the times that frame leaves, in milliseconds: Wheels' context, the
// context of Spin (under Wheels, so the same time base), the Stage layer's
// context (the root scene's time base) and the presentation's clock.
struct TimeStep {
    const char* script;
    int32_t frameAt;
    const char* times;
};

void PlayTimeSteps(const std::vector<TimeStep>& steps)
{
    PresentationTimeStage stage;
    ASSERT_EQ(stage.Run("var w = scene.Stage.Wheels.context; var s = scene.Stage.Wheels.Spin.context;"
                        "var root = scene.Stage.context;"
                        "function ms(t) { return Math.round(t * 1000); }"
                        "function times() { return [ms(w.contextTime), ms(s.contextTime), ms(root.contextTime),"
                        "  ms(scene.presentation.realTime)].join(' '); }"),
              Lines{});
    for (const TimeStep& step : steps) {
        SCOPED_TRACE(step.script);
        EXPECT_EQ(stage.Run(step.script), Lines{});
        stage.FrameAt(step.frameAt);
        EXPECT_EQ(stage.Value(u"times()"), step.times);
    }
}

TEST(TimeContextTest, PlayPauseAndSeekMoveTheContextsOwnTimeOnly)
{
    PlayTimeSteps({
        // An empty range keeps the time at its start while the timeline runs.
        {"w.play();", 1500, "0 0 500 1500"},
        {"w.maxTime = 10;", 1800, "800 800 800 1800"},
        {"w.pause();", 2300, "800 800 1300 2300"},
        // A seek while paused shows at once and is where play carries on.
        {"w.contextTime = 0.05;", 2400, "50 50 1400 2400"},
        {"", 2500, "50 50 1500 2500"},
        {"w.play();", 2600, "150 150 1600 2600"},
        // Backwards while running.
        {"w.contextTime = 0.125;", 2700, "125 125 1700 2700"},
        {"w.pause(); w.play();", 2800, "225 225 1800 2800"},
        // The root's time base holds the layer; Wheels runs on.
        {"root.pause();", 3000, "425 425 1800 3000"},
        {"root.contextTime = 0.5;", 3100, "525 525 500 3100"},
        {"root.play();", 3300, "725 725 700 3300"},
    });
}

TEST(TimeContextTest, TheRangeAndTheContextTypeLoopPlayOnceOrPingPong)
{
    PlayTimeSteps({
        {"w.maxTime = 1; scene.Stage.Wheels.contextType = 1; w.play();", 1400, "400 400 400 1400"},
        {"", 2300, "300 300 1300 2300"},
        // Played once: it stops at the end of its range.
        {"scene.Stage.Wheels.contextType = 0;", 3100, "1000 1000 2100 3100"},
        {"w.contextTime = 5;", 3200, "1000 1000 2200 3200"},
        // Looping, a seek past the end lands inside the range.
        {"scene.Stage.Wheels.contextType = 1; w.contextTime = 5.5;", 3300, "500 500 2300 3300"},
        // An empty range (start after end) holds the time at its start.
        {"w.minTime = 2;", 4000, "2000 2000 3000 4000"},
        {"w.minTime = 0; scene.Stage.Wheels.contextType = 2; w.contextTime = 0.75;", 4100, "750 750 3100 4100"},
        // Ping-pong: past the end it runs back.
        {"", 4500, "850 850 3500 4500"},
        // Before the range it runs on into it.
        {"scene.Stage.Wheels.contextType = 1; w.contextTime = -0.5;", 4600, "-500 -500 3600 4600"},
        {"", 5200, "100 100 4200 5200"},
    });
}

}  // namespace
