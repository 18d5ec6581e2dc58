// Hostile behaviors against a played presentation: whatever their scripts
// do, every frame ends, a runaway costs one frame and is put down (and only
// the runaway: a handler that merely comes after it waits for the next
// frame, and so do the queued events), a world
// over its memory runs nothing more, script-made trees stay within the
// depth limit, and promises run from the world's own job queue.
#include "Core/Component/Behavior.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Event/EventFactory.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"
#include "Core/Utility/PresentationLimits.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/NodeScriptStage.h"
#include "tests/support/OutputHookHost.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScriptedPresentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

bool IsScriptError(const std::string& line)
{
    return line.rfind("script error", 0) == 0;
}

size_t CountErrors(const Lines& lines)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), IsScriptError));
}

size_t CountLines(const Lines& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// A played presentation with the world's classes: layer "Stage" > group
// "Rig", behaviors staged under the root scene.
class PlayedWorld {
public:
    PlayedWorld()
    {
        CLayer& layer = scripted.builder.NewLayer(u"Stage", LayerPlacement{});
        scripted.builder.AddGroup(layer, u"Rig", Vector3(0.0f, 0.0f, 0.0f));
        scripted.builder.Stage(layer);
        scripted.Play(NodeScriptStage::kWidth, NodeScriptStage::kHeight);
        // The staged tree is in place, and reachable by name, after a frame.
        Frame();
    }

    void SetLimits(int32_t runTimeMs, size_t memoryBytes = ScriptLimits{}.memoryBytes)
    {
        ScriptLimits limits;
        limits.runTimeMs = runTimeMs;
        limits.memoryBytes = memoryBytes;
        Engine().SetLimits(limits);
    }
    ScriptEngine& Engine() { return *scripted.World().GetScriptEngine(); }
    std::vector<CBehavior*> Stage(const std::vector<const char16_t*>& scripts)
    {
        return scripted.StageBehaviors(scripts);
    }
    // The host's lines of a program run in the world.
    Lines RunProgramLines(const char* program)
    {
        host.Clear();
        scripted.Run(program);
        Lines lines = host.Lines();
        host.Clear();
        return lines;
    }
    // The host's lines of one frame.
    Lines Frame()
    {
        host.Clear();
        scripted.presentation.Tick(&renderContext, false, nullptr);
        Lines lines = host.Lines();
        host.Clear();
        return lines;
    }
    // The lines of the frames, one list per frame.
    std::vector<Lines> Frames(int count)
    {
        std::vector<Lines> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(Frame());
        return frames;
    }

    OutputHookHost host;
    ScriptedPresentation scripted{1, NodeStageClasses(), &host};
    RecordingRenderContext renderContext;
};

class BoundedScriptWorkTest : public ::testing::Test, public PlayedWorld {};

TEST_F(BoundedScriptWorkTest, ABehaviorAttachedAgainInItsOwnUpdateRunsOncePerFrameAndKeepsItsContext)
{
    Stage({u"var n = n || 0;\n"
           u"function onUpdate(e) { n++; output('update ' + n); var o = this.parent; o.detach(this); o.attach(this); }"});
    EXPECT_EQ(Frames(3), (std::vector<Lines>{{"output: update 1"}, {"output: update 2"}, {"output: update 3"}}));
}

TEST_F(BoundedScriptWorkTest, ABehaviorMovedByItsOwnHandlerKeepsItsContextPastTheNextRelease)
{
    Stage({u"var n = n || 0;\n"
           u"function onUpdate(e) { n++; output('moved ' + n); if (n == 1) scene.Stage.Rig.attach(this); }"});
    EXPECT_EQ(Frame(), Lines{"output: moved 1"});
    // Another behavior's program runs the releases that were put off.
    Stage({u"var other = 1;"});
    EXPECT_EQ(Frames(2), (std::vector<Lines>{{"output: moved 2"}, {"output: moved 3"}}));
}

TEST_F(BoundedScriptWorkTest, HandlersThatQueueEventsForEachOtherCannotHoldAFrame)
{
    CBehavior* behavior = Stage({u"function onTimer(e) { output('timer'); }"})[0];
    // Every delivery queues the next one.
    host.onOutput = [&](const WideString&) {
        RefHolder<CEvent> event;
        ASSERT_TRUE(EventFactory::CreateEvent(14, nullptr, nullptr, event));
        event->SetTarget(behavior->GetParent());
        behavior->OnBehaviorEvent(event.Get(), 0);
    };
    host.onOutput(WideString());
    for (int frame = 0; frame < 3; ++frame) {
        const Lines lines = Frame();
        EXPECT_GT(CountLines(lines, "output: timer"), 0u);
        EXPECT_LT(CountLines(lines, "output: timer"), 5000u);
        EXPECT_EQ(scripted.World().GetQueuedEventCount(), 1u);
    }
    host.onOutput = nullptr;
}

struct RunawayCase {
    const char* where;
    const char16_t* script;
};

// Each runs away once; the behavior beside it is fine.
const RunawayCase kRunaways[] = {
    {"at the top level", u"for (;;) {}\nfunction onUpdate(e) { output('runaway updated'); }"},
    {"in onAttach", u"function onAttach(e) { for (;;) {} }\nfunction onUpdate(e) { output('runaway updated'); }"},
    {"in onUpdate", u"function onUpdate(e) { for (;;) {} }"},
    {"in a conversion a native makes, in a loop that swallows what it can",
     u"var slow = { toString: function() { for (;;) {} } };\n"
     u"function onUpdate(e) { for (;;) { try { output(slow); } catch (x) {} } }"},
    {"in a conversion a property setter makes, again and again",
     u"var slow = { toString: function() { for (;;) {} } };\n"
     u"function onUpdate(e) { for (;;) { try { this.name = slow; } catch (x) {} } }"},
    // Each step a single long operation of the engine, three times the last.
    {"doubling a string through JSON.stringify",
     u"function onUpdate(e) { var v = 'x\"\\\\'; for (;;) { v = String(v) + JSON.stringify(v); } }"},
};

TEST_F(BoundedScriptWorkTest, ARunawayCostsOneFrameIsReportedOnceAndIsPutDown)
{
    for (const RunawayCase& runaway : kRunaways) {
        SCOPED_TRACE(runaway.where);
        PlayedWorld fresh;
        fresh.SetLimits(200);
        fresh.Stage({runaway.script, u"function onUpdate(e) { output('fine'); }"});
        Lines all = fresh.host.Lines();
        for (const Lines& frame : fresh.Frames(4))
            all.insert(all.end(), frame.begin(), frame.end());
        EXPECT_EQ(CountErrors(all), 1u) << ::testing::PrintToString(all);
        EXPECT_EQ(CountLines(all, "output: runaway updated"), 0u);
        // One frame at most goes to the runaway; the others are the fine one's.
        EXPECT_GE(CountLines(all, "output: fine"), 3u);
    }
}

// A handler held past its bound inside one native call, with no check
// after it before it returns, is stopped all the same: reported once and
// put down, instead of costing every frame.
TEST_F(BoundedScriptWorkTest, AHandlerThatReturnsPastItsBoundIsStoppedAndPutDown)
{
    SetLimits(50);
    Stage({u"function onUpdate(e) { output('slow'); }", u"function onUpdate(e) { output('fine'); }"});
    ScriptThreadRuntime* runtime = ScriptThreadRuntime::Current();
    ASSERT_NE(runtime, nullptr);
    host.onOutput = [runtime](const WideString& text) {
        // The native returns only once the handler's own time is spent.
        while (text.EqualsText(u"slow") && !runtime->IsRunPastBound())
            std::this_thread::yield();
    };
    Lines all;
    for (const Lines& frame : Frames(4))
        all.insert(all.end(), frame.begin(), frame.end());
    host.onOutput = nullptr;
    EXPECT_EQ(CountLines(all, "output: slow"), 1u) << ::testing::PrintToString(all);
    EXPECT_EQ(CountErrors(all), 1u);
    EXPECT_EQ(CountLines(all, "output: fine"), 3u);
}

// Without a loop a script meets no check of its own: the long built-in
// calls check before they start, so the run stops at the first call past
// the bound instead of running every step. Each step costs milliseconds on
// any machine and there are thousands of them, so the steps together
// outlast the bound however fast the machine is.
TEST_F(BoundedScriptWorkTest, LongBuiltinCallsWithoutALoopStopAtTheFirstCallPastTheBound)
{
    SetLimits(200);
    constexpr int kSteps = 2000;
    // Two thirds of the text need escaping.
    std::u16string script = u"function onUpdate(e) { var v = 'x\"\\\\'.repeat(1 << 19);\n";
    for (int i = 0; i < kSteps; ++i)
        script += u"try { JSON.stringify(v); globalThis.steps = (globalThis.steps | 0) + 1; } catch (x) {}\n";
    script += u"}";
    Stage({script.c_str()});
    Lines all = host.Lines();
    for (const Lines& frame : Frames(2))
        all.insert(all.end(), frame.begin(), frame.end());
    EXPECT_EQ(CountErrors(all), 1u) << ::testing::PrintToString(all);
    const int steps = std::stoi(scripted.Value(u"globalThis.steps | 0"));
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps, kSteps);
}

// Copying the scene copies the behavior too, and each copy's program runs
// as it is attached, inside the copy: once the run is stopped, no program
// of a copy starts and the loops around it end at once.
TEST_F(BoundedScriptWorkTest, AStoppedRunStartsNoProgramOfTheCopiesItMakes)
{
    SetLimits(200);
    // The loop ends only by the stop, however fast the copies are made; the
    // copies' programs (started inside the copy) return at once, so the
    // nesting never grows to the recursion limit before the stop.
    Stage({u"output('copying');\n"
           u"globalThis.started = (globalThis.started || 0) + 1;\n"
           u"if (globalThis.started == 1) for (;;) { try { scene.copy(); } catch (x) {} }",
           u"function onUpdate(e) { output('fine'); }"});
    Lines all = host.Lines();
    // Copies refused on the way (too deep) are errors of their own; the stop is said once, last.
    const auto isStop = [](const std::string& line) { return line.find("script stopped") != std::string::npos; };
    EXPECT_EQ(std::count_if(all.begin(), all.end(), isStop), 1) << ::testing::PrintToString(all);
    const auto stop = std::find_if(all.begin(), all.end(), isStop);
    ASSERT_NE(stop, all.end()) << ::testing::PrintToString(all);
    EXPECT_GT(CountLines(Lines(all.begin(), stop), "output: copying"), 1u);
    EXPECT_EQ(Lines(stop + 1, all.end()), Lines{}) << ::testing::PrintToString(all);
    const Lines next = Frame();
    EXPECT_EQ(CountErrors(next), 0u) << ::testing::PrintToString(next);
    EXPECT_GE(CountLines(next, "output: fine"), 1u);
}

TEST_F(BoundedScriptWorkTest, TheBoundCoversAFramesHandlersTogether)
{
    SetLimits(200);
    Stage({u"function onUpdate(e) { for (;;) {} }", u"function onUpdate(e) { output('after'); }"});
    // The runaway spends the frame: the behavior after it waits for the next.
    const Lines first = Frame();
    EXPECT_EQ(CountErrors(first), 1u);
    EXPECT_EQ(CountLines(first, "output: after"), 0u);
    EXPECT_EQ(Frame(), Lines{"output: after"});
}

// The first handler takes most of the frame's time, the second starts
// before it is spent and runs past it, well within its own bound: neither is
// stopped, and both run again the next frame.
TEST_F(BoundedScriptWorkTest, AHandlerThatStartsLateInTheFrameIsNotPutDownForTheTimeOthersTook)
{
    // Wide margins (300 ms at the least) so a busy machine's pauses do not
    // move either handler across a bound.
    SetLimits(1000);
    Stage({u"var n = 0;\n"
           u"function onUpdate(e) { var t = Date.now(); while (Date.now() - t < 700) {} output('long ' + ++n); }",
           u"var n = 0;\n"
           u"function onUpdate(e) { var t = Date.now(); while (Date.now() - t < 500) {} output('late ' + ++n); }"});
    EXPECT_EQ(Frames(2), (std::vector<Lines>{{"output: long 1", "output: late 1"}, {"output: long 2", "output: late 2"}}));
}

// A runaway handler of a queued event spends the frame's time: it alone is
// put down, and the events queued behind it stay queued, in order, for the
// next frame.
TEST_F(BoundedScriptWorkTest, EventsLeftWhenTheFramesTimeIsSpentAreDeliveredTheNextFrameInOrder)
{
    SetLimits(200);
    const std::vector<CBehavior*> behaviors =
        Stage({u"function onTimer(e) { for (;;) {} }",
               u"function onMouseDown(e) { output('down'); }\nfunction onMouseUp(e) { output('up'); }"});
    const auto queue = [](CBehavior* behavior, int32_t eventId) {
        RefHolder<CEvent> event;
        ASSERT_TRUE(EventFactory::CreateEvent(eventId, nullptr, nullptr, event));
        event->SetTarget(behavior->GetParent());
        behavior->OnBehaviorEvent(event.Get(), 0);
    };
    constexpr int32_t kMouseDown = 1;
    constexpr int32_t kMouseUp = 2;
    constexpr int32_t kTimer = 14;
    queue(behaviors[0], kTimer);
    queue(behaviors[1], kMouseDown);
    queue(behaviors[1], kMouseUp);
    ASSERT_EQ(scripted.World().GetQueuedEventCount(), 3u);
    const Lines first = Frame();
    EXPECT_EQ(CountErrors(first), 1u) << ::testing::PrintToString(first);
    EXPECT_EQ(CountLines(first, "output: down") + CountLines(first, "output: up"), 0u);
    EXPECT_EQ(scripted.World().GetQueuedEventCount(), 2u);
    EXPECT_EQ(Frame(), (Lines{"output: down", "output: up"}));
    EXPECT_EQ(scripted.World().GetQueuedEventCount(), 0u);
    // The runaway was put down: a timer of its own runs nothing.
    queue(behaviors[0], kTimer);
    queue(behaviors[1], kMouseDown);
    EXPECT_EQ(Frame(), Lines{"output: down"});
}

// A runaway holds the frame until its time is spent, and then a behavior
// with an onDetach leaves: the onDetach waits for the next frame, and the
// behavior's program is kept for it, even though another behavior's
// program runs the releases put off before that frame.
TEST(BoundedScriptWorkLeavingTest, AnOnDetachRaisedOnceTheFramesTimeIsSpentIsHandledTheNextFrame)
{
    struct LeavingCase {
        const char* how;
        // Inside the runaway's frame, once its time is spent.
        std::function<void(VAsset* root, VAsset* holder, VAsset* leaving)> leave;
        // Before the next frame; null: nothing.
        std::function<void(VAsset* holder, VAsset* leaving)> meanwhile;
        std::vector<Lines> nextFrames;
    };
    const std::vector<LeavingCase> cases = {
        {"detached from its layer", [](VAsset*, VAsset*, VAsset* leaving) { leaving->DetachFromParent(); },
         nullptr, {{"output: onDetach Holder"}, {}}},
        // The layer that was the event's target is gone: the scene stands in.
        {"taken down with its layer", [](VAsset* root, VAsset* holder, VAsset*) { root->DestroyChild(holder); },
         nullptr, {{"output: onDetach scene"}, {}}},
        // Attached again, it keeps its program for good.
        {"detached and attached again", [](VAsset*, VAsset*, VAsset* leaving) { leaving->DetachFromParent(); },
         [](VAsset* holder, VAsset* leaving) { leaving->AttachToParent(holder, true); },
         {{"output: onDetach Holder", "output: update"}, {"output: update"}}},
    };
    for (const LeavingCase& c : cases) {
        SCOPED_TRACE(c.how);
        PlayedWorld world;
        world.SetLimits(200);
        SampleBuilder& builder = world.scripted.builder;
        CLayer& layer = builder.NewLayer(u"Holder", LayerPlacement{});
        builder.AddBehavior(layer, u"Leaving",
                            u"function onDetach(e) { output(e.name + ' ' + (e.object === scene ? 'scene' : e.object.name)); }\n"
                            u"function onUpdate(e) { output('update'); }");
        VAsset* holder = builder.Stage(layer);
        ASSERT_EQ(holder->GetAssetChildCount(), 1);
        VAsset* leaving = holder->GetAssetChild(0);
        EXPECT_EQ(world.Frame(), Lines{"output: update"});
        world.Stage({u"function onUpdate(e) { output('spin'); for (;;) {} }"});
        VAsset* root = world.scripted.presentation.FindInstance(CPresentation::RootGuid());
        ScriptThreadRuntime* runtime = ScriptThreadRuntime::Current();
        ASSERT_NE(runtime, nullptr);
        world.host.onOutput = [&](const WideString& text) {
            if (!text.EqualsText(u"spin"))
                return;
            while (!runtime->IsBudgetSpent())
                std::this_thread::yield();
            c.leave(root, holder, leaving);
        };
        const Lines runaway = world.Frame();
        world.host.onOutput = nullptr;
        EXPECT_EQ(CountLines(runaway, "output: spin"), 1u) << ::testing::PrintToString(runaway);
        EXPECT_EQ(CountErrors(runaway), 1u) << ::testing::PrintToString(runaway);
        EXPECT_EQ(CountLines(runaway, "output: onDetach Holder") + CountLines(runaway, "output: onDetach scene"), 0u);
        if (c.meanwhile)
            c.meanwhile(holder, leaving);
        world.Stage({u"var other = 1;"});
        for (const Lines& expected : c.nextFrames)
            EXPECT_EQ(world.Frame(), expected);
        EXPECT_EQ(world.scripted.World().GetQueuedEventCount(), 0u);
    }
}

TEST_F(BoundedScriptWorkTest, AWorldOverItsMemoryRunsNothingMore)
{
    // Far more run time than it needs: only the memory can stop it.
    SetLimits(120000, size_t{16} << 20);
    // One native allocation per frame, too quick for the watchdog to see.
    Stage({u"var hoard = [];\n"
           u"function onUpdate(e) { hoard.push(new ArrayBuffer(4 << 20)); output('grew ' + hoard.length); }"});
    std::vector<Lines> frames = Frames(12);
    const auto over = std::find_if(frames.begin(), frames.end(), [](const Lines& lines) {
        return std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
                   return line.find("out of memory") != std::string::npos;
               }) != lines.end();
    });
    ASSERT_NE(over, frames.end()) << ::testing::PrintToString(frames);
    EXPECT_EQ(CountErrors(*over), 1u);
    // Stopped in its run or found over between runs: the behavior is named.
    EXPECT_EQ(std::count_if(over->begin(), over->end(),
                            [](const std::string& line) { return line.find("(Behavior1:") != std::string::npos; }),
              1)
        << ::testing::PrintToString(*over);
    for (auto after = over + 1; after != frames.end(); ++after)
        EXPECT_EQ(*after, Lines{});
    EXPECT_TRUE(Engine().IsOverMemoryCap());
    EXPECT_EQ(RunProgramLines("output('still here');"), Lines{});
}

TEST_F(BoundedScriptWorkTest, AScriptMadeTreeStopsAtTheDepthLimitAndFramesStillRun)
{
    // Hundreds of attaches take their time on a busy machine: only the depth may stop them.
    SetLimits(120000);
    const Lines lines = RunProgramLines(
        "var parent = scene.Stage.Rig, depth = 0;\n"
        "for (var i = 0; i < 2000 && parent; i++) {\n"
        "  var child = new Group('g' + i); parent.attach(child);\n"
        "  if (child.parent != parent) { output('refused at ' + depth); parent = null; } else { parent = child; depth++; }\n"
        "}\n"
        "var a = new Group('a'), b = new Group('b'); a.attach(b); b.attach(a);\n"
        "output('cycle ' + (a.parent == b));");
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(IsScriptError(lines[0]));
    ASSERT_EQ(lines[1].rfind("output: refused at ", 0), 0u);
    const int depth = std::stoi(lines[1].substr(std::string("output: refused at ").size()));
    EXPECT_GT(depth, kMaxTreeDepth - 10);
    EXPECT_LT(depth, kMaxTreeDepth);
    EXPECT_TRUE(IsScriptError(lines[2]));
    EXPECT_EQ(lines[3], "output: cycle false");
    EXPECT_EQ(Frames(2), (std::vector<Lines>{{}, {}}));
}

TEST_F(BoundedScriptWorkTest, PromiseJobsRunAfterTheFramesHandlers)
{
    Stage({u"Promise.resolve(1).then(function(v) { output('then ' + v); });\n"
           u"async function waits() { await null; output('awaited'); }\n"
           u"waits();\n"
           u"function onUpdate(e) { output('update'); Promise.reject(new Error('refused')).catch(function(x) { output('caught ' + x.message); }); }"});
    EXPECT_EQ(Frame(), (Lines{"output: update", "output: then 1", "output: awaited", "output: caught refused"}));
    EXPECT_EQ(scripted.Value(u"Promise.resolve(2).then(function(v) { output('scriptlet ' + v); }); 'queued'"),
              "queued");
    EXPECT_EQ(Frame(), (Lines{"output: update", "output: scriptlet 2", "output: caught refused"}));
}

TEST_F(BoundedScriptWorkTest, APromiseChainWithoutEndCostsOneFrame)
{
    SetLimits(200);
    Stage({u"function spin() { return Promise.resolve().then(spin); }\nspin();",
           u"function onUpdate(e) { output('fine'); }"});
    const std::vector<Lines> frames = Frames(3);
    EXPECT_EQ(CountLines(frames[0], "output: fine"), 1u);
    EXPECT_EQ(CountLines(frames[1], "output: fine"), 1u);
    EXPECT_EQ(frames[2], Lines{"output: fine"});
}

TEST_F(BoundedScriptWorkTest, ManyBehaviorsSharingOneScriptLoadAndRunTheirFirstFrame)
{
    const std::vector<const char16_t*> scripts(1500, u"var n = 0;\nfunction onUpdate(e) { n++; }");
    Stage(scripts);
    Frame();
    EXPECT_EQ(scripted.World().GetUpdateList().size(), scripts.size());
    EXPECT_EQ(host.Lines(), Lines{});
}

}  // namespace
