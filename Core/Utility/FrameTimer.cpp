/*
 * Derives elapsed time as the clock's low 32 bits minus an origin, so pausing and resuming work by
 * keeping the elapsed value and moving that origin. A frozen time replaces the answer while the
 * elapsed value still advances underneath.
 */
#include "Core/Utility/FrameTimer.h"

#include <chrono>
#include <utility>

FrameTimer::FrameTimer(bool paused) : FrameTimer(paused, &FrameTimer::SteadyClockMs) {}

FrameTimer::FrameTimer(bool paused, Clock clock) : clock_(std::move(clock)), paused_(paused) {}

int64_t FrameTimer::SteadyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t FrameTimer::GetCurrentMs() const
{
    return clock_();
}

uint32_t FrameTimer::NowLow() const
{
    return static_cast<uint32_t>(clock_());
}

int32_t FrameTimer::GetElapsedMs()
{
    if (!paused_)
        elapsed_ = static_cast<int32_t>(NowLow() - origin_);
    return frozen_ ? frozenTime_ : elapsed_;
}

int32_t FrameTimer::Pause()
{
    elapsed_ = GetElapsedMs();
    paused_ = true;
    return elapsed_;
}

void FrameTimer::Resume()
{
    // Moves the origin back by the kept time: at clock 1000 with 300 elapsed it becomes 700, so
    // counting continues from 300.
    origin_ = NowLow() - static_cast<uint32_t>(elapsed_);
    paused_ = false;
    frozen_ = false;
    frozenTime_ = 0;
}

void FrameTimer::Restart()
{
    origin_ = NowLow();
    elapsed_ = 0;
    frozen_ = false;
    frozenTime_ = 0;
}

void FrameTimer::ClearPaused()
{
    paused_ = false;
}

void FrameTimer::Freeze(int32_t milliseconds)
{
    frozen_ = true;
    frozenTime_ = milliseconds;
}
