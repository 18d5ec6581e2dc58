// A script that runs away, recurses without end or allocates without end is
// stopped with a script error, and the thread that runs the world goes on
// running scripts.
#include "tests/support/ScriptTestWorld.h"

#include <gtest/gtest.h>

namespace {

ScriptLimits SmallLimits()
{
    ScriptLimits limits;
    limits.runTimeMs = 200;
    limits.memoryBytes = size_t{32} << 20;
    return limits;
}

class ScriptLimitsTest : public ::testing::Test {
protected:
    // Runs a script that must be stopped and answers its one error.
    RecordedScriptError Stopped(const char* source)
    {
        world.sink.errors.clear();
        EXPECT_FALSE(world.Run(1, source, nullptr, "runaway.js")) << source;
        EXPECT_EQ(world.sink.errors.size(), 1u) << source;
        return world.sink.errors.empty() ? RecordedScriptError{} : world.sink.errors[0];
    }
    void ExpectTheWorldStillRuns()
    {
        EXPECT_TRUE(world.Run(2, "var fine = [1, 2, 3].map(function(x) { return x * 2; }).join();"));
        EXPECT_EQ(world.Evaluate("fine"), "2,4,6");
    }

    ScriptTestWorld world{SmallLimits()};
};

TEST_F(ScriptLimitsTest, ALoopWithoutEndIsStoppedAfterTheWorldsRunTime)
{
    const RecordedScriptError error = Stopped("var i = 0;\nwhile (true) { i++; }");
    EXPECT_EQ(error.message, "script stopped: it ran longer than 200 ms");
    EXPECT_EQ(error.fileName, "runaway.js");
    EXPECT_EQ(error.line, 1);
    ExpectTheWorldStillRuns();
}

TEST_F(ScriptLimitsTest, AScriptCannotCatchItsOwnStop)
{
    Stopped("for (;;) { try { while (true) {} } catch (e) {} finally { continue; } }");
    ExpectTheWorldStillRuns();
}

TEST_F(ScriptLimitsTest, RecursionWithoutEndIsAScriptError)
{
    const RecordedScriptError error = Stopped("function down(n) { return down(n + 1) + 1; }\ndown(0);");
    EXPECT_EQ(error.message, "too much recursion");
    EXPECT_EQ(error.fileName, "runaway.js");
    ExpectTheWorldStillRuns();
}

TEST_F(ScriptLimitsTest, AllocationWithoutEndEndsInOutOfMemory)
{
    // Each hoards in a function of its own: once stopped, what it made is garbage.
    const char* const bombs[] = {
        // Small objects on the collected heap.
        "(function() { var hoard = [];\n  while (true) { hoard.push({n: hoard.length, s: 'i' + hoard.length}); } })();",
        // Large element buffers outside it.
        "(function() { var hoard = [];\n  while (true) { hoard.push(new Array(100000).fill(1.5)); } })();",
        // Ever longer flat strings.
        "(function() { var text = 'abcdefgh';\n  while (true) { text = text + text; text.charCodeAt(1); } })();",
    };
    // Only the memory cap may stop them: the run time is far beyond it.
    ScriptLimits limits = SmallLimits();
    limits.runTimeMs = 120000;
    world.engine.SetLimits(limits);
    for (const char* bomb : bombs) {
        const RecordedScriptError error = Stopped(bomb);
        EXPECT_EQ(error.message, "out of memory") << bomb;
        ExpectTheWorldStillRuns();
    }
}

TEST_F(ScriptLimitsTest, AWorldFoundOverItsMemoryBetweenRunsNamesTheBehaviorThatRanLast)
{
    // What one quick allocation leaves, too quick for a check in its run:
    // held within a generous cap, then measured against a small one.
    ScriptLimits generous = SmallLimits();
    generous.memoryBytes = size_t{256} << 20;
    world.engine.SetLimits(generous);
    ASSERT_TRUE(world.Run(1, "var small = [1, 2, 3];", nullptr, "small.js"));
    ASSERT_TRUE(world.Run(2, "var hoard = new ArrayBuffer(64 << 20);", nullptr, "hoarder.js"));
    world.engine.SetLimits(SmallLimits());
    {
        // A frame opens with a measure of the world.
        const ScriptEngine::FrameBudget frame(world.engine);
    }
    ASSERT_EQ(world.sink.errors.size(), 1u);
    EXPECT_EQ(world.sink.errors[0].message, "out of memory after it ran");
    EXPECT_EQ(world.sink.errors[0].fileName, "hoarder.js");
    EXPECT_EQ(world.sink.errors[0].line, 0);
    EXPECT_FALSE(world.Run(3, "var after = 1;"));
}

TEST_F(ScriptLimitsTest, AHandlerThatRunsAwayIsPutDownAfterOneError)
{
    ASSERT_TRUE(world.Run(3,
                          "var frames = 0;"
                          "function onUpdate(frame, unused) { if (frame == '2') { while (true) {} } frames++; }"));
    // Both run in the global scope: the other script's handler has a name of its own.
    ASSERT_TRUE(world.Run(4, "var others = 0; function onOther(frame, unused) { others++; }"));
    int failed = 0;
    for (int frame = 0; frame < 5; ++frame) {
        if (!world.engine.CallFunction2(3, "onUpdate", std::to_string(frame).c_str(), ""))
            ++failed;
        EXPECT_TRUE(world.engine.CallFunction2(4, "onOther", "", ""));
    }
    // From the runaway on, its script gets no calls; the other one all of them.
    EXPECT_EQ(failed, 3);
    EXPECT_EQ(world.Evaluate("frames"), "2");
    EXPECT_EQ(world.Evaluate("others"), "5");
    ASSERT_EQ(world.sink.errors.size(), 1u);
    EXPECT_EQ(world.sink.errors[0].message, "script stopped: it ran longer than 200 ms");
}

TEST(ScriptLimitsWorlds, OneWorldsRunawayDoesNotStopAnotherWorldOnTheSameThread)
{
    ScriptTestWorld quick(SmallLimits());
    ScriptTestWorld other(SmallLimits());
    EXPECT_FALSE(quick.Run(1, "while (true) {}"));
    EXPECT_TRUE(other.Run(1, "var ok = 1;"));
    EXPECT_TRUE(other.sink.errors.empty());
    EXPECT_EQ(quick.sink.errors.size(), 1u);
}

}  // namespace
