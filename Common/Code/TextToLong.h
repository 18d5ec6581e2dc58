#pragma once
// Reads a number the way the C library's strtol does with a 32-bit long, in
// the "C" locale: leading white space, an optional sign, in base 16 an
// optional "0x" or "0X", then digits up to the first character that cannot
// continue the number. No digits give 0; values beyond 32 bits saturate to
// INT32_MIN or INT32_MAX.
#include <cstdint>
#include <string_view>

// base is 10 or 16.
int32_t TextToLong(std::string_view text, int base) noexcept;
