#pragma once
// How busy the processors were since the probe was last asked, in percent.
// The first answer only primes the probe and is 0; -1 means the load cannot
// be known (no reading, or no time passed between two readings), and the
// caller keeps its pacing as it is.
#include "Platform/System/ProcStatCpuTimes.h"

#include <cstdint>
#include <functional>
#include <mutex>

class CpuLoadProbe {
public:
    // Fills in the accumulated idle and total time; false where unsupported.
    using Reader = std::function<bool(CpuTimes&)>;

    explicit CpuLoadProbe(Reader reader);
    int32_t GetCpuLoad();

private:
    std::mutex lock_;
    Reader reader_;
    bool primed_ = false;
    CpuTimes previous_;
};

// The process-wide probe over /proc/stat; every control thread shares it.
int32_t GetCpuLoad();
// The engine's entry point to the probe: GetCpuLoad unchanged.
int32_t GetCpuUsagePercent();
