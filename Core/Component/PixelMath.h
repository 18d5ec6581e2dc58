#pragma once
// Conversions of computed pixel values that may come from script-set,
// unbounded attributes: never undefined, saturating at the 32-bit range.
#include <cmath>
#include <cstdint>
#include <limits>

// Toward zero; NaN gives 0 and values beyond the range give its ends.
inline int64_t TruncToInt32(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    if (value <= kLow)
        return std::numeric_limits<int32_t>::min();
    if (value >= kHigh)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int64_t>(std::trunc(value));
}

inline int32_t ClampToInt32(int64_t value) noexcept
{
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
