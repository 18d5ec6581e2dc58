/*
 * Checks TextToLong against a table of texts and bases, covering leading blanks, signs, prefixes,
 * stray characters and range limits.
 */
#include "Common/Code/TextToLong.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(TextToLong, ReadsAsStrtolWithA32BitLong)
{
    struct Case {
        std::string text;
        int base;
        int32_t value;
    };
    // The 0x prefix counts only in base 16, so "0x10" in base 10 stops at the x and gives 0.
    // Values out of range clamp: 0x80000000 becomes INT32_MAX.
    const Case cases[] = {
        {" \t\n42", 10, 42},
        {"-42x", 10, -42},
        {"+", 10, 0},
        {"", 16, 0},
        {"ff", 16, 255},
        {"0xff", 16, 255},
        {"0XfF", 16, 255},
        {"-0x80000000", 16, INT32_MIN},
        {"0x80000000", 16, INT32_MAX},
        {"0x", 16, 0},
        {"0xg", 16, 0},
        {"0x10", 10, 0},
        {"1a", 10, 1},
        {std::string("12\0" "34", 5), 10, 12}, // a zero ends the number like any other byte
        {"\xD9\xA3", 10, 0},               // a non-ASCII digit is no digit
        {std::string(1000, '0') + "17", 10, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToLong(c.text, c.base), c.value) << c.text << " base " << c.base;
}

} // namespace
