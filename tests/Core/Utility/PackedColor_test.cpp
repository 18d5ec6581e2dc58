/*
 * Checks colours packed into 32 bits with red in the lowest byte, then green, blue and alpha.
 */
#include "Core/Utility/PackedColor.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PackedColorTest, BytesSplitFromTheirBitRanges)
{
    const uint32_t packed = 0x80FF4020u;
    EXPECT_EQ(ColorRed(packed), 0x20);
    EXPECT_EQ(ColorGreen(packed), 0x40);
    EXPECT_EQ(ColorBlue(packed), 0xFF);
    EXPECT_EQ(ColorAlpha(packed), 0x80);
}

TEST(PackedColorTest, PackingBytesKeepsTheLowEightBits)
{
    EXPECT_EQ(PackColorBytes(0x20, 0x40, 0xFF, 0x80), 0x80FF4020u);
    // 0x120 keeps 0x20, -1 becomes 0xFF, and 256 becomes 0.
    EXPECT_EQ(PackColorBytes(0x120, -1, 0, 256), 0x0000FF20u);
}

TEST(PackedColorTest, PackingFloatsTruncatesAndClamps)
{
    // Half of 255 is 127.5, cut to 127 or 0x7F.
    EXPECT_EQ(PackColorFloat(1, 0.5f, 0, 1), 0xFF007FFFu);
    // Values outside 0 to 1 go to the nearer end, and NaN becomes 0.
    EXPECT_EQ(PackColorFloat(1.2f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 1e30f), 0xFF0000FFu);
}

} // namespace
