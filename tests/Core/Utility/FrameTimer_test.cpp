/*
 * Checks the elapsed time of a FrameTimer through running, paused and frozen states. The fixture
 * feeds the timer a clock that moves only when a test changes it, so exact milliseconds can be
 * expected. Scripted steps cover how the states combine, and the later tests cover Pause's answer,
 * large clock values and the default clock.
 */
#include "Core/Utility/FrameTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// A timer on a clock the test moves by hand.
class FrameTimerTest : public ::testing::Test {
protected:
    // The clock reads the fixture's now on every call, so later changes to it reach a timer that
    // already exists.
    FrameTimer MakeTimer(bool paused)
    {
        return FrameTimer(paused, [this] { return now; });
    }
    int64_t now = 1000000;
};

enum class Step { Advance, Pause, Resume, ClearPaused, Freeze, Restart };

// The value is the clock step for Advance and the time to report for Freeze; the other steps
// ignore it.
struct Action {
    Step step;
    int64_t value = 0;
};

struct ScriptCase {
    const char* name;
    bool madePaused;
    std::vector<Action> actions;
    int32_t expected;
};

TEST_F(FrameTimerTest, Scripts)
{
    using enum Step;
    // Resume leaves the pause out: 1500 before it plus 100 after it gives 1600. ClearPaused keeps
    // the old start, so the pause counts: 1500 + 2000 = 3500. Freeze sets the reported time
    // itself, and after a pause Resume counts on from there: 4000 + 250 = 4250.
    const ScriptCase cases[] = {
        {"made paused reports 0", true, {{Advance, 5000}}, 0},
        {"resume counts from 0", true, {{Advance, 5000}, {Resume}, {Advance, 40}}, 40},
        {"resume continues from the pause", false,
         {{Restart}, {Advance, 1500}, {Pause}, {Advance, 2000}, {Resume}, {Advance, 100}}, 1600},
        {"clearing paused counts the pause", false,
         {{Restart}, {Advance, 1500}, {Pause}, {Advance, 2000}, {ClearPaused}}, 3500},
        {"frozen while the clock runs", false, {{Restart}, {Advance, 300}, {Freeze, 4000}, {Advance, 900}}, 4000},
        {"pause keeps the frozen time", false,
         {{Restart}, {Advance, 300}, {Freeze, 4000}, {Pause}, {Advance, 900}}, 4000},
        {"resume continues from the frozen time", false,
         {{Restart}, {Freeze, 4000}, {Pause}, {Advance, 900}, {Resume}, {Advance, 250}}, 4250},
        {"restart on a paused timer stays paused", true, {{Resume}, {Advance, 700}, {Pause}, {Restart}, {Advance, 500}}, 0},
        {"restart on a running timer counts from 0", false, {{Advance, 700}, {Restart}, {Advance, 500}}, 500},
        {"restart clears a freeze", false, {{Freeze, 4000}, {Restart}, {Advance, 20}}, 20},
        {"freeze on a paused timer", true, {{Freeze, -7}}, -7},
    };
    for (const ScriptCase& item : cases) {
        SCOPED_TRACE(item.name);
        // The cases share the fixture's clock, so each one has to begin at the same time.
        now = 1000000;
        FrameTimer timer = MakeTimer(item.madePaused);
        for (const Action& action : item.actions) {
            switch (action.step) {
            case Advance: now += action.value; break;
            case Pause: timer.Pause(); break;
            case Resume: timer.Resume(); break;
            case ClearPaused: timer.ClearPaused(); break;
            case Freeze: timer.Freeze(static_cast<int32_t>(action.value)); break;
            case Restart: timer.Restart(); break;
            }
        }
        EXPECT_EQ(timer.GetElapsedMs(), item.expected);
    }
}

TEST_F(FrameTimerTest, PauseAnswersTheKeptTime)
{
    FrameTimer timer = MakeTimer(false);
    timer.Restart();
    now += 1500;
    EXPECT_EQ(timer.Pause(), 1500);
    now += 10;
    // A second Pause does not measure again; it answers the time kept by the first.
    EXPECT_EQ(timer.Pause(), 1500);
    timer.Freeze(80);
    EXPECT_EQ(timer.Pause(), 80);
}

TEST_F(FrameTimerTest, NeverRestartedRunningTimerReportsTheClocksLowBits)
{
    // Without a Restart the elapsed time is the clock reading cut to 32 bits. Five times 2^32
    // vanishes and 1234 remains, while GetCurrentMs keeps all 64 bits.
    now = (int64_t{5} << 32) + 1234;
    FrameTimer timer = MakeTimer(false);
    EXPECT_EQ(timer.GetCurrentMs(), now);
    EXPECT_EQ(timer.GetElapsedMs(), 1234);
}

TEST_F(FrameTimerTest, DifferencesHoldAcrossTheClocksWrapPoints)
{
    // Each start lies a few milliseconds before a 32-bit boundary, which the first step of 25
    // crosses; three times UINT32_MAX is 3 below a multiple of 2^32. The 1000 spent paused is left
    // out, so the total is 25 + 30 = 55.
    for (const int64_t start : {int64_t{INT32_MAX} - 10, int64_t{UINT32_MAX} - 10, int64_t{3} * UINT32_MAX}) {
        SCOPED_TRACE(start);
        now = start;
        FrameTimer timer = MakeTimer(false);
        timer.Restart();
        now += 25;
        EXPECT_EQ(timer.GetElapsedMs(), 25);
        timer.Pause();
        now += 1000;
        timer.Resume();
        now += 30;
        EXPECT_EQ(timer.GetElapsedMs(), 55);
    }
}

TEST(FrameTimerClockTest, SteadyClockNeverGoesBack)
{
    // Made without a clock function, the timer runs on real time, so only the order of readings
    // can be checked.
    FrameTimer timer(false);
    timer.Restart();
    const int64_t first = timer.GetCurrentMs();
    const int32_t elapsed = timer.GetElapsedMs();
    EXPECT_GE(timer.GetCurrentMs(), first);
    EXPECT_GE(elapsed, 0);
    EXPECT_GE(timer.GetElapsedMs(), elapsed);
}

} // namespace
