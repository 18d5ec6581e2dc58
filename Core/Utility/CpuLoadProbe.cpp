/*
 * Turns the difference between two successive readings of idle and total time into a busy
 * percentage. The last reading is kept under a lock, so callers of one probe share its measuring
 * interval.
 */
#include "Core/Utility/CpuLoadProbe.h"

#include <utility>

namespace {
constexpr int32_t kUnknownLoad = -1;
}

CpuLoadProbe::CpuLoadProbe(Reader reader) : reader_(std::move(reader)) {}

int32_t CpuLoadProbe::GetCpuLoad()
{
    std::lock_guard lock(lock_);
    CpuTimes now;
    if (!reader_ || !reader_(now))
        return kUnknownLoad;
    if (!primed_) {
        primed_ = true;
        previous_ = now;
        return 0;
    }
    if (now.total <= previous_.total) {
        // An equal total keeps the old reading, so the interval goes on growing until time has
        // passed.
        if (now.total < previous_.total) // the counters started again
            previous_ = now;
        return kUnknownLoad;
    }
    const double totalDelta = static_cast<double>(now.total - previous_.total);
    // Idle time that went backwards reads as a negative idle share.
    const double idleDelta = now.idle >= previous_.idle ? static_cast<double>(now.idle - previous_.idle)
                                                        : -static_cast<double>(previous_.idle - now.idle);
    previous_ = now;
    // The 0.5 rounds the later truncation to the nearest percent: a total delta of 200 with an
    // idle delta of 51 gives 74.5 + 0.5, hence 75.
    const double load = (1.0 - idleDelta / totalDelta) * 100.0 + 0.5;
    if (load <= 0.0)
        return 0;
    if (load >= 100.0)
        return 100;
    return static_cast<int32_t>(load);
}

int32_t GetCpuLoad()
{
    static CpuLoadProbe probe(&ReadProcStatCpuTimes);
    return probe.GetCpuLoad();
}

int32_t GetCpuUsagePercent()
{
    return GetCpuLoad();
}
