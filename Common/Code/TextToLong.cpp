/*
 * Parses by position over a view that needs no terminating zero, gathering the magnitude in 64
 * bits and applying the sign and the 32-bit limits at the end.
 */
#include "Common/Code/TextToLong.h"

#include "Common/Code/AsciiChar.h"

namespace {

int DigitValue(char c, int base) noexcept
{
    const int value = HexDigitValue(c);
    return value < base ? value : -1;
}

} // namespace

int32_t TextToLong(std::string_view text, int base) noexcept
{
    size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The prefix counts only when a digit follows it: "0x" alone reads as 0.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && DigitValue(text[i + 2], base) >= 0)
        i += 2;
    // One above INT32_MAX, so that "-2147483648" keeps its exact value. Capping after each digit
    // also holds the next step to at most 2147483648 * 16 + 15, far inside 64 bits however long
    // the text is.
    constexpr int64_t kCap = int64_t{INT32_MAX} + 1;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            break;
        magnitude = magnitude * base + digit;
        if (magnitude > kCap)
            magnitude = kCap;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}
