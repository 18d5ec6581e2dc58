#pragma once
// Authored time settings (float seconds) as timeline milliseconds. The
// values come from presentation files: NaN, infinities and out-of-range
// values never reach an integer conversion.
#include <cstdint>

// The end of a loop segment; not set (NaN, zero or negative) gives
// `duration`; saturates at 2147483520.
int32_t JumpTimeMs(float seconds, int32_t duration);
// The start of a loop segment, floored; NaN and negatives give 0; saturates
// at 2147483520.
int32_t JumpToMs(float seconds);
// A duration in seconds as whole milliseconds, truncated toward zero; NaN
// gives 0 and the result saturates at the 64-bit range.
int64_t DurationMs(float seconds);
