/*
 * Checks how a raw running time becomes a timeline position, first in the policy alone and then in
 * the time base that owns one. VClockPolicy::Map is run over a table of single raw times, each
 * with a fresh policy. The TimeBase tests feed frame times in sequence, because Compute carries
 * state from frame to frame: the origin set by the first frame after Restart, the wrapped
 * position, holds and pending jumps.
 */
#include "Core/VirtualAssets/TimeBase.h"
#include "Core/VirtualAssets/VClockPolicy.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
// One row: policy settings, a raw time, and the position and wrap flag that Map must return for
// them.
struct MappingCase {
    const char* what;
    int32_t mode;
    bool repeat;
    int32_t jumpTime;
    int32_t jumpTo;
    int32_t raw;
    int32_t time;
    bool wrapped;
};

// A loop runs over jumpTime - jumpTo, so raw 5500 on 1000..3000 gives 1000 + (5500 - 1000) % 2000
// = 1500. Ping-pong turns at both ends: with 200..1000, raw 1900 is 900 past the end, 800 of which
// lead back to 200 and 100 forward to 300. Only that second turn counts as wrapped; the backward
// leg does not.
const MappingCase kMappingCases[] = {
    {"loop before the end", 1, true, 1000, 0, 999, 999, false},
    {"loop at the end", 1, true, 1000, 0, 1000, 1000, false},
    {"loop past the end wraps", 1, true, 1000, 0, 1001, 1, true},
    {"loop far past the end", 1, true, 1000, 0, 5250, 250, true},
    {"loop resumes by its overrun past jump-to", 1, true, 3000, 1000, 3010, 1010, true},
    {"loop with jump-to, two lengths on", 1, true, 3000, 1000, 5500, 1500, true},
    {"once stops at the end", 1, false, 1000, 0, 1001, 1000, false},
    {"once far past the end", 1, false, 1000, 0, INT32_MAX, 1000, false},
    {"ping-pong runs back", 2, true, 1000, 200, 1100, 900, false},
    {"ping-pong turns at jump-to", 2, true, 1000, 200, 1900, 300, true},
    {"ping-pong once stops at jump-to", 2, false, 1000, 200, 1900, 200, false},
    {"empty segment gives jump-to", 1, true, 500, 500, 7, 500, false},
    {"reversed segment gives jump-to", 2, true, 100, 500, 7, 500, false},
    {"extreme ends do not overflow", 1, true, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN, false},
    {"unknown mode", 9, true, 1000, 0, 1500, 0, false},
};

class ClockPolicyMapping : public testing::TestWithParam<MappingCase> {};
} // namespace

TEST_P(ClockPolicyMapping, MapsRawTime)
{
    const MappingCase& c = GetParam();
    VClockPolicy policy;
    policy.mode = c.mode;
    policy.repeat = c.repeat;
    policy.jumpTime = c.jumpTime;
    policy.jumpTo = c.jumpTo;
    const VClockPolicy::Mapped mapped = policy.Map(c.raw);
    EXPECT_EQ(mapped.time, c.time);
    EXPECT_EQ(mapped.wrapped, c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockPolicyMapping, testing::ValuesIn(kMappingCases));

namespace {
// A running time base in loop mode with the given segment.
TimeBase Running(int32_t jumpTime, int32_t jumpTo, bool repeat, int32_t mode = VClockPolicy::kLoop)
{
    TimeBase base;
    base.Policy().jumpTime = jumpTime;
    base.Policy().jumpTo = jumpTo;
    base.Policy().repeat = repeat;
    base.Policy().mode = mode;
    base.SetHeld(false);
    base.SetSavedHeld(false);
    return base;
}

// Takes the base by reference, so a later call goes on from the state the earlier frames left.
std::vector<int32_t> Frames(TimeBase& base, std::initializer_list<int32_t> frameTimes)
{
    std::vector<int32_t> times;
    for (int32_t t : frameTimes)
        times.push_back(base.Compute(t));
    return times;
}
} // namespace

TEST(TimeBaseTest, RestartTakesTheNextFrameAsZero)
{
    TimeBase base = Running(0x7FFFFFFF, 0, false);
    base.Restart();
    EXPECT_EQ(Frames(base, {5000, 5010, 6000}), (std::vector<int32_t>{0, 10, 1000}));
}

TEST(TimeBaseTest, LoopContinuesFromTheWrappedTime)
{
    TimeBase base = Running(1000, 0, true);
    base.Restart();
    // The frame at 1001 wraps to 1, and the one 10 later must give 11, counted on from the wrapped
    // position.
    EXPECT_EQ(Frames(base, {0, 999, 1000, 1001, 1011}), (std::vector<int32_t>{0, 999, 1000, 1, 11}));
}

TEST(TimeBaseTest, PingPongRunsBackAndForth)
{
    TimeBase base = Running(1000, 200, true, VClockPolicy::kPingPong);
    base.Restart();
    EXPECT_EQ(Frames(base, {0, 1000, 1100, 1800, 1900, 1950}), (std::vector<int32_t>{0, 1000, 900, 200, 300, 350}));
}

TEST(TimeBaseTest, HeldTimelineStandsStillAndContinuesWhenReleased)
{
    TimeBase base = Running(0x7FFFFFFF, 0, false);
    base.Restart();
    EXPECT_EQ(Frames(base, {100, 300}), (std::vector<int32_t>{0, 200}));
    base.SetHeld(true);
    EXPECT_EQ(Frames(base, {500, 900}), (std::vector<int32_t>{200, 200}));
    base.SetHeld(false);
    // Frames computed during the hold still move the reference: 910 is 10 after the last held
    // frame at 900, so the result is 210, not 810.
    EXPECT_EQ(Frames(base, {910}), (std::vector<int32_t>{210}));
}

TEST(TimeBaseTest, JumpsWhileRunningAndWhileHeld)
{
    TimeBase base = Running(0x7FFFFFFF, 0, false);
    base.Restart();
    Frames(base, {0, 100});
    base.ScheduleJump(5000);
    // The first frame after the jump lands exactly on the target, whatever time has passed since
    // the last frame.
    EXPECT_EQ(Frames(base, {200, 210}), (std::vector<int32_t>{5000, 5010}));

    base.SetHeld(true);
    base.ScheduleJump(42);
    // Applied directly, the jump shows in GetLocalTime without a Compute call, even while held.
    base.ApplyPendingJump();
    EXPECT_EQ(base.GetLocalTime(), 42);
    EXPECT_EQ(Frames(base, {300}), (std::vector<int32_t>{42}));
}

TEST(TimeBaseTest, ExtremeFrameTimesWrapLikeTheClock)
{
    TimeBase base = Running(0x7FFFFFFF, 0, true);
    base.Restart();
    Frames(base, {INT32_MIN});
    // INT32_MAX less the origin INT32_MIN is 2^32 - 1, which wraps to -1 in 32 bits.
    EXPECT_EQ(base.Compute(INT32_MAX), -1);
    // A rate that scales past the range saturates instead.
    base.SetRate(1e30f);
    EXPECT_EQ(base.Compute(INT32_MAX), -1);
    base.SetRate(-1e30f);
    EXPECT_EQ(base.Compute(INT32_MAX), 0);
}
