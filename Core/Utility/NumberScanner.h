#pragma once
// Reads numbers one after another from a text the way the C library's scanf
// does in the "C" locale: white space is skipped before each number and
// reading stops at the first character that cannot continue it. A character
// beyond the 8-bit range ends the text, since it has no faithful 8-bit form;
// so does U+0000.
#include "Common/Code/WideString.h"

#include <cstdint>
#include <string>

class NumberScanner {
public:
    explicit NumberScanner(const WideString& text);

    // "%f": decimal or hexadecimal float, inf and nan included.
    bool ReadFloat(float& value);
    // "%d": optional sign and decimal digits; saturates far beyond 32 bits.
    bool ReadInteger(int64_t& value);

private:
    void SkipSpace() noexcept;

    std::string narrow_;
    size_t position_ = 0;
};
