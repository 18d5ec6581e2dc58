/*
 * Checks a colour of four float components, where 1 corresponds to 255 in the integer and byte
 * forms. Arithmetic may leave components outside 0 to 1; they are clamped on conversion. The
 * integer getters round to nearest, while the bytes, the text form and the packed form truncate,
 * so the same component can read as 128 in one and 127 in the other.
 */
#include "Core/Utility/Color.h"

#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Allows a few units of float rounding, since many expected values come from divisions by 255.
void ExpectColor(const Color& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.GetR(), r);
    EXPECT_FLOAT_EQ(c.GetG(), g);
    EXPECT_FLOAT_EQ(c.GetB(), b);
    EXPECT_FLOAT_EQ(c.GetA(), a);
}

TEST(ColorTest, DefaultIsOpaqueBlackAndScaleIsAlways255)
{
    Color color;
    ExpectColor(color, 0, 0, 0, 1);
    EXPECT_EQ(color.GetScale(), 255.0f);
    const Color source(0.1f, 0.2f, 0.3f, 0.4f);
    const Color copy(source);
    EXPECT_EQ(copy.GetScale(), 255.0f);
    color = source;
    EXPECT_EQ(color, source);
    EXPECT_EQ(color.GetScale(), 255.0f);
}

TEST(ColorTest, IntegerSettersClampAndGettersRoundToNearest)
{
    struct Case {
        // Input is clamped to 0 to 255 before the division, so 300 gives 1 and -5 gives 0.
        int32_t set;
        float component;
    } cases[] = {{128, 128.0f / 255.0f}, {300, 1.0f}, {-5, 0.0f}, {0, 0.0f}, {255, 1.0f}};
    for (const Case& c : cases) {
        Color color;
        color.SetRInt(c.set);
        EXPECT_FLOAT_EQ(color.GetR(), c.component) << c.set;
    }
    Color color;
    color.SetRInt(128);
    EXPECT_EQ(color.GetRInt(), 128);
    color.SetInt(1, 2, 3, 4);
    EXPECT_EQ(color.GetRInt(), 1);
    EXPECT_EQ(color.GetGInt(), 2);
    EXPECT_EQ(color.GetBInt(), 3);
    EXPECT_EQ(color.GetAInt(), 4);
}

TEST(ColorTest, IntegerGettersClampComponentsOutsideTheRange)
{
    // The clamp has to come before the conversion: 1e30 * 255 does not fit an int32_t, and
    // converting such a float is undefined in C++.
    const Color color(1.5f, -0.5f, kNaN, 1e30f);
    EXPECT_EQ(color.GetRInt(), 255);
    EXPECT_EQ(color.GetGInt(), 0);
    EXPECT_EQ(color.GetBInt(), 0); // NaN counts as not set
    EXPECT_EQ(color.GetAInt(), 255);
}

TEST(ColorTest, BytesTruncateAndClampRatherThanWrap)
{
    struct Case {
        // 0.5 * 255 = 127.5 truncates to 127. 1.2 * 255 = 306 would wrap to 50 in a byte if it
        // were not clamped.
        float component;
        uint8_t byte;
    } cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {1.2f, 255}, {-0.2f, 0}, {kNaN, 0}, {1e30f, 255}};
    for (const Case& c : cases) {
        const Color color(c.component, 0, 0, 1);
        uint8_t r, g, b, a;
        color.GetBytes(r, g, b, a);
        EXPECT_EQ(r, c.byte) << c.component;
        EXPECT_EQ(a, 255);
    }
    Color color;
    color.SetBytes(255, 0, 128, 51);
    ExpectColor(color, 1, 0, 128.0f / 255.0f, 0.2f);
}

TEST(ColorTest, TextFormHasThreeDigitBytes)
{
    const Color color(1, 0.5f, 0, 1);
    EXPECT_EQ(color.ToString(), WideString(u"255 127 000 255"));
    EXPECT_EQ(color.GetGInt(), 128);
    // 0.05 * 255 = 12.75 is cut to 12 and padded to three digits.
    EXPECT_EQ(Color(1.2f, -1, 0.05f, 0).ToString(), WideString(u"255 000 012 000"));
}

TEST(ColorTest, FromStringSetsTheBytesItReadsAndKeepsTheRest)
{
    struct Case {
        const char16_t* text;
        float r, g, b, a;
    } cases[] = {
        {u"255 0 128 255", 1, 0, 128.0f / 255.0f, 1},
        {u"  51\t102 ", 0.2f, 0.4f, 0.3f, 0.4f},
        {u"", 0.1f, 0.2f, 0.3f, 0.4f},
        {u"x 1 2 3", 0.1f, 0.2f, 0.3f, 0.4f},
        {u"300 -7 70000 -70000", 44 / 255.0f, 249 / 255.0f, 112 / 255.0f, 144 / 255.0f}, // low 8 bits
        {u"256 511 -256 65535", 0, 1, 0, 1},
        {u"+51 0.5 1", 0.2f, 0, 0.3f, 0.4f},   // "0" is read, ".5" is not a number
        {u"51 \u0133", 0.2f, 0.2f, 0.3f, 0.4f},
    };
    for (const Case& c : cases) {
        // Expected values of 0.1, 0.2, 0.3 and 0.4 in their own columns mean the component was
        // left alone.
        Color color(0.1f, 0.2f, 0.3f, 0.4f);
        color.FromString(WideString(c.text));
        SCOPED_TRACE(Utf16ToUtf8Lossy(c.text));
        ExpectColor(color, c.r, c.g, c.b, c.a);
    }
}

TEST(ColorTest, TextRoundTripKeepsTheBytes)
{
    const Color original(0.2f, 0.4f, 0.6f, 0.8f);
    Color copy(0, 0, 0, 0);
    copy.FromString(original.ToString());
    // Compares the text and not the colours, because truncation drops whatever lies between two
    // byte values.
    EXPECT_EQ(copy.ToString(), original.ToString());
}

TEST(ColorTest, PackedColourKeepsAlphaAndPacksOpaque)
{
    Color color(0, 0, 0, 0.25f);
    // Red sits in the lowest byte: 20 is red, 40 green and FF blue. The top byte 80 is ignored and
    // alpha stays 0.25.
    color.SetPacked(0x80FF4020u);
    ExpectColor(color, 0x20 / 255.0f, 0x40 / 255.0f, 1.0f, 0.25f);
    uint32_t packed = 0;
    // Packing writes FF as the top byte although this colour's alpha is 0.
    Color(1, 0.5f, 0, 0).GetPacked(packed);
    EXPECT_EQ(packed, 0xFF007FFFu);
    Color(1.2f, -1, kNaN, 0).GetPacked(packed);
    EXPECT_EQ(packed, 0xFF0000FFu);
}

TEST(ColorTest, ScaleContrastSaturation)
{
    Color color(0.2f, 0.4f, 0.6f, 0.8f);
    // Scaling includes alpha, unlike the contrast and saturation changes below.
    color.ScaleBy(0.5f);
    ExpectColor(color, 0.1f, 0.2f, 0.3f, 0.4f);

    Color contrast(0.25f, 0.5f, 1.0f, 0.3f);
    // Contrast stretches the distance from 0.5: 0.25 becomes 0.5 - 2 * 0.25 = 0, and 1 becomes
    // 1.5, which is not clamped.
    contrast.AdjustContrast(2);
    ExpectColor(contrast, 0, 0.5f, 1.5f, 0.3f);

    Color gray(0.2f, 0.4f, 0.6f, 0.7f);
    // Saturation moves each component along the line from this weighted grey: factor 0 lands on
    // the grey, factor 2 doubles the distance, giving 2 * c - luminance.
    const float luminance = 0.2125f * 0.2f + 0.7154f * 0.4f + 0.0721f * 0.6f;
    gray.AdjustSaturation(0);
    ExpectColor(gray, luminance, luminance, luminance, 0.7f);
    Color doubled(0.2f, 0.4f, 0.6f, 0.7f);
    doubled.AdjustSaturation(2);
    ExpectColor(doubled, 2 * 0.2f - luminance, 2 * 0.4f - luminance, 2 * 0.6f - luminance, 0.7f);
}

TEST(ColorTest, ComponentwiseOperatorsAndLerp)
{
    Color color(0.5f, 0.5f, 0.5f, 0.5f);
    color += Color(0.25f, 0, -0.25f, 0.5f);
    ExpectColor(color, 0.75f, 0.5f, 0.25f, 1);
    color -= Color(0.25f, 0.25f, 0.25f, 0.25f);
    ExpectColor(color, 0.5f, 0.25f, 0, 0.75f);
    color *= Color(2, 2, 2, 0);
    ExpectColor(color, 1, 0.5f, 0, 0);

    const Color from(1, 1, 1, 1), to(0, 0.5f, 0, 0);
    Color keep = from, other = from, middle = from;
    // The factor is the weight of the colour itself, not of the argument: 1 keeps it and 0
    // replaces it with to. At 0.5, green is 0.5 * 1 + 0.5 * 0.5 = 0.75.
    keep.Lerp(to, 1);
    other.Lerp(to, 0);
    middle.Lerp(to, 0.5f);
    EXPECT_EQ(keep, from);
    EXPECT_EQ(other, to);
    ExpectColor(middle, 0.5f, 0.75f, 0.5f, 0.5f);
    EXPECT_NE(from, to);
}

} // namespace
