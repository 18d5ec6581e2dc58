/*
 * Parses texts with ColorValueParser and compares the 32-bit value that comes out, then checks
 * ParseColorText, which hands back a colour with its alpha. The table tests pass their rows to one
 * helper that builds a fresh parser per row, so no row depends on another. The rows cover four
 * readings: hexadecimal after "0x", decimal, hash colours and colour names, with 0 when none fits.
 */
#include "Common/Code/ColorValueParser.h"

#include "Common/Code/ColorText.h"
#include "Common/Code/NarrowString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct ValueCase {
    const char* text;
    int32_t value;
};

// Walks the half-open range and prints the text with a mismatch, so a failing row can be found.
// The checks do not stop the loop.
void ExpectValues(const ValueCase* begin, const ValueCase* end)
{
    for (const ValueCase* c = begin; c != end; ++c)
        EXPECT_EQ(ColorValueParser(NarrowString(c->text)).GetValue(), c->value) << '"' << c->text << '"';
}

TEST(ColorValueParser, DefaultsToZero)
{
    EXPECT_EQ(ColorValueParser().GetValue(), 0);
}

TEST(ColorValueParser, ReadsNumbers)
{
    // The sign is honoured only on the base 16 path: "-0x10" gives -16, while "-5" gives 0.
    const ValueCase cases[] = {
        {"0x123", 0x123},
        {" 0xff00ff\t", 0xFF00FF},
        {"0x7FFFFFFF", INT32_MAX},
        {"0xFFFFFFFF", INT32_MAX},         // strtol of a 32-bit long saturates
        {"-0x10", -16},
        {"0x", 0},
        {"abc0x12", 0xABC0},               // "0x" anywhere means base 16 for the whole text
        {"0X10", 0},                       // only a lower-case "0x" counts; then decimal "0"
        {"255", 255},
        {"  255  ", 255},
        {"12px", 12},
        {"99999999999", INT32_MAX},
        {"007", 7},
        {"-5", 0},                         // not a digit first, and no colour
    };
    ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ColorValueParser, ReadsHashColoursWithoutTheirAlpha)
{
    // Short digits are filled up with f from the left to eight, then the top byte is cleared:
    // "#1234567" becomes f1234567 and leaves 0x234567.
    const ValueCase cases[] = {
        {"#FF0000", 0x00FF0000},
        {"#ff0000", 0x00FF0000},
        {"#80FF0000", 0x00FF0000},
        {"#123456", 0x00123456},
        {"#1234567", 0x00234567},          // template "f1234567"
        {"#12345678", 0x00345678},
        {"#123456789", 0x00345678},        // only 8 digits count
        {"#12345g", 0x00FF1234},           // template "ff12345g": seven digits count as six
        {"#1234567g", 0x00123456},
        {"#1234g", 0},                     // too short for a hash colour
        {"#1234g67", 0},                   // five digits read
        {"#F00", 0},
        {"#", 0},
        {"#zzzzzzzz", 0},
    };
    ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ColorValueParser, ReadsColourNamesInAnyCase)
{
    // Black and an unknown name both give 0, so the value alone cannot tell them apart. The
    // literal with \xA9 is split because the d after it would otherwise be read as part of the hex
    // escape.
    const ValueCase cases[] = {
        {" Red ", 0x00FF0000},
        {"aliceblue", 0x00F0F8FF},
        {"YellowGreen", 0x009ACD32},
        {"lightgrey", 0x00D3D3D3},
        {"lightgray", 0},                  // only lightgrey has the e form
        {"grey", 0},
        {"tan", 0x00D2B48C},
        {"white", 0x00FFFFFF},
        {"black", 0},
        {"re", 0},
        {"red blue", 0},
        {"r\xC3\xA9" "d", 0},
        {"", 0},
    };
    ExpectValues(std::begin(cases), std::end(cases));
}

TEST(ColorValueParser, OverlongTextGivesZero)
{
    // Outer spaces do not count towards the length: "navy" between 200000 of them is still read.
    const std::string spaces(100000, ' ');
    const std::string name = spaces + "lightgoldenrodyellowlightgoldenrodyellow" + spaces;
    EXPECT_EQ(ColorValueParser(NarrowString(name.c_str())).GetValue(), 0);
    EXPECT_EQ(ColorValueParser(NarrowString((spaces + "navy" + spaces).c_str())).GetValue(), 0x000080);
    const std::string digits(100000, '9');
    EXPECT_EQ(ColorValueParser(NarrowString(digits.c_str())).GetValue(), INT32_MAX);
}

TEST(ColorText, KeepsTheAlphaAndLeavesTheValueOnFailure)
{
    uint32_t argb = 0xDEADBEEF;
    EXPECT_TRUE(ParseColorText("#80102030", argb));
    EXPECT_EQ(argb, 0x80102030u);
    EXPECT_TRUE(ParseColorText("#102030", argb));
    EXPECT_EQ(argb, 0xFF102030u);
    EXPECT_TRUE(ParseColorText("NAVY", argb));
    EXPECT_EQ(argb, 0xFF000080u);
    // The marker value is put back because the successful calls above overwrote it; a failing call
    // must leave it untouched.
    argb = 0xDEADBEEF;
    for (const char* bad : {"#rgb", "no", "navyblue", "#12345", "#-12345"}) {
        EXPECT_FALSE(ParseColorText(bad, argb)) << bad;
        EXPECT_EQ(argb, 0xDEADBEEFu) << bad;
    }
}

} // namespace
