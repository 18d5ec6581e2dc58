/*
 * Turns frame times into local times: the frame time is scaled by the rate, the offset base_ is
 * subtracted, and the policy maps the result. Holding, wrapping and jumping work by moving base_,
 * so time carries on from the wanted point. lastRaw_ keeps the unmapped time a held timeline
 * resumes from.
 */
#include "Core/VirtualAssets/TimeBase.h"

#include <cmath>
#include <limits>

namespace {
// Timeline arithmetic wraps like the 32-bit clock it models instead of
// overflowing.
int32_t Minus(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t Scaled(int32_t time, float rate)
{
    // Clamped before the cast, since converting an out-of-range double to int32_t is undefined.
    // The cast truncates: 3 at rate 0.5 gives 1.
    const double product = static_cast<double>(time) * static_cast<double>(rate);
    if (std::isnan(product))
        return 0;
    if (product >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (product <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}
} // namespace

TimeBase::TimeBase(const TimeBase& other)
    : policy_(other.policy_), rate_(other.rate_), held_(other.held_), savedHeld_(other.savedHeld_)
{
}

int32_t TimeBase::Compute(int32_t frameTime)
{
    lastInput_ = frameTime;
    if (restartPending_) {
        restartPending_ = false;
        base_ = frameTime;
    }
    if (jumpPending_) {
        jumpPending_ = false;
        base_ = Minus(frameTime, jumpTarget_);
        localTime_ = jumpTarget_;
        // A held timeline continues from here when released, not from
        // where it was before the jump.
        lastRaw_ = jumpTarget_;
    }
    const int32_t scaled = Scaled(frameTime, rate_);
    if (held_) {
        // The offset follows the clock during a hold. With lastRaw_ 300 at rate 1, frame 1500 sets
        // base_ to 1200, so a release at 1516 gives 316.
        base_ = Minus(scaled, lastRaw_);
        return localTime_;
    }
    const int32_t raw = Minus(scaled, base_);
    lastRaw_ = raw;
    const VClockPolicy::Mapped mapped = policy_.Map(raw);
    // Rebased so the next frame counts on from the wrapped time: scaled 5050 mapped to 50 sets
    // base_ to 5000, and 5066 then gives 66.
    if (mapped.wrapped)
        base_ = Minus(scaled, mapped.time);
    localTime_ = mapped.time;
    return localTime_;
}

void TimeBase::Restart()
{
    lastInput_ = 0;
    base_ = 0;
    localTime_ = 0;
    restartPending_ = true;
}

void TimeBase::ApplyPendingJump()
{
    if (!jumpPending_)
        return;
    jumpPending_ = false;
    base_ = Minus(lastInput_, jumpTarget_);
    localTime_ = jumpTarget_;
    lastRaw_ = jumpTarget_;
}

void TimeBase::ScheduleJump(int32_t target)
{
    jumpTarget_ = target;
    jumpPending_ = true;
}

void TimeBase::SetNow(int32_t time)
{
    base_ = Minus(lastInput_, time);
    localTime_ = time;
    lastRaw_ = time;
}
