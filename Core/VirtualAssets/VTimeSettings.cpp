#include "Core/VirtualAssets/VTimeSettings.h"

#include <cmath>
#include <cstdint>

namespace {
// The largest float below 2^31: the ceiling of every authored time.
constexpr double kMaxMs = 2147483520.0;
} // namespace

int32_t JumpTimeMs(float seconds, int32_t duration)
{
    double ms = static_cast<double>(seconds) * 1000.0;
    if (std::isnan(ms) || ms <= 0.0)
        return duration;
    if (ms > kMaxMs)
        ms = kMaxMs;
    return static_cast<int32_t>(ms);
}

int32_t JumpToMs(float seconds)
{
    double ms = std::floor(static_cast<double>(seconds) * 1000.0);
    if (std::isnan(ms) || ms < 0.0)
        return 0;
    if (ms > kMaxMs)
        ms = kMaxMs;
    return static_cast<int32_t>(ms);
}

int64_t DurationMs(float seconds)
{
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (std::isnan(ms))
        return 0;
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (ms >= kLimit)
        return INT64_MAX;
    if (ms <= -kLimit)
        return INT64_MIN;
    return static_cast<int64_t>(ms);
}
