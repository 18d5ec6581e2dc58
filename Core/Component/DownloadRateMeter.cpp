/*
 * Turns byte counts into a smoothed rate, one window at a time; Start has to come before the first
 * Add.
 */
#include "Core/Component/DownloadRateMeter.h"

#include <utility>

DownloadRateMeter::DownloadRateMeter() : timer_(false) {}

DownloadRateMeter::DownloadRateMeter(FrameTimer::Clock clock) : timer_(false, std::move(clock)) {}

void DownloadRateMeter::Start()
{
    windowStartMs_ = timer_.GetCurrentMs();
    windowBytes_ = 0;
    rate_ = 0;
}

void DownloadRateMeter::Add(int64_t bytes)
{
    windowBytes_ += bytes;
    const int64_t now = timer_.GetCurrentMs();
    const int64_t elapsed = now - windowStartMs_;
    if (elapsed <= kWindowMs)
        return;
    // Elapsed is above 100 here, so the division is sound. 50000 bytes in 200 ms sample as 250000
    // per second, moving a rate of 0 to 100000.
    const double sample = static_cast<double>(windowBytes_) * 1000.0 / static_cast<double>(elapsed);
    rate_ += kSmoothing * (sample - rate_);
    windowBytes_ = 0;
    windowStartMs_ = now;
}
