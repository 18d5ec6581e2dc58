/*
 * Supplies the deadlines that bound a channel's close and turns a deadline into the time left to
 * wait.
 */
#include "Core/SoundSystem/StopDeadlines.h"

#include "Core/Utility/StopBound.h"

#include <algorithm>

StopDeadlines::TimePoint StopDeadlines::Take()
{
    return std::chrono::steady_clock::now() + kStopBound;
}

std::shared_ptr<StopDeadlines> StopDeadlines::SteadyClock()
{
    // Never destroyed: threads let go at exit still take deadlines.
    static const std::shared_ptr<StopDeadlines>& steady =
        *new std::shared_ptr<StopDeadlines>(std::make_shared<StopDeadlines>());
    return steady;
}

std::chrono::milliseconds StopDeadlines::TimeLeft(TimePoint deadline)
{
    // Rounded up so that a wait does not end early: 0.2 ms left gives 1 ms, a past deadline 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds::zero());
}
