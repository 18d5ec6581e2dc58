#pragma once
// Float-to-integer conversions that never hit undefined behaviour: NaN counts
// as not set (0) and values beyond the target range saturate.
#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t TruncateToInt32(float value) noexcept
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The two's-complement low half read as a signed 16-bit value (70000 -> 4464).
inline int16_t LowInt16(int32_t value) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

// A float scaled to a byte: truncated toward zero and clamped to 0..255.
inline uint8_t ClampToByte(float value) noexcept
{
    const int32_t whole = TruncateToInt32(value);
    return static_cast<uint8_t>(whole < 0 ? 0 : (whole > 255 ? 255 : whole));
}
