/*
 * Reduces RGBA pixels to a palette and one index per pixel. The grey ramp mode works out both by
 * arithmetic, so its results are compared exactly. The neural mode finds its entries from the
 * pixels, so each test follows a pixel's index to its palette entry and compares the colour there
 * within a tolerance, without expecting a particular index. A mode that is neither leaves both
 * outputs alone.
 */
#include "Core/ImageCodec/PaletteQuantizer.h"
#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {
TEST(PaletteQuantizer, GreyRampSpreadsTheBrightnessOverTheEntries)
{
    // The third pixel has an alpha of 9, yet it gets the same treatment as the opaque ones: alpha
    // counts neither for the index nor for the palette.
    const uint8_t pixels[] = {255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 9, 10, 200, 90, 255};
    uint8_t palette[4 * 4] = {};
    uint8_t indices[4] = {};
    PaletteQuantizer().Quantize(PaletteQuantizer::kGreyRamp, pixels, 4, 4, palette, indices);
    EXPECT_EQ(indices[0], 3);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(indices[2], 2);
    // The index is entries * (r + g + b) / 768, rounded down. This pixel sums to 300 and gives 1;
    // white sums to 765 and gives 3, so the divisor of 768 keeps the index below the number of
    // entries.
    EXPECT_EQ(indices[3], 4 * 300 / 768);
    // Entry i of 4 is the grey i * 256 / 4, so the brightest entry is 192 and not 255.
    const uint8_t expected[] = {0, 0, 0, 255, 64, 64, 64, 255, 128, 128, 128, 255, 192, 192, 192, 255};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(palette[i], expected[i]) << i;
}

TEST(PaletteQuantizer, OtherModesWriteNothing)
{
    const uint8_t pixels[] = {1, 2, 3, 4};
    uint8_t palette[4] = {9, 9, 9, 9};
    uint8_t index = 77;
    PaletteQuantizer().Quantize(1, pixels, 1, 1, palette, &index);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(palette[0], 9);
}

// Every pixel of one colour lands on one entry that holds that colour.
TEST(PaletteQuantizer, NeuralModeFindsASingleColour)
{
    // The two sides give 1600 and 400 pixels, so the single colour has to be found from a small
    // picture too.
    for (uint32_t side : {40u, 20u}) {
        const TestImage image = SolidImage(side, side, 30, 160, 220, 255);
        std::vector<uint8_t> palette(256 * 4, 0);
        std::vector<uint8_t> indices(side * side, 0);
        PaletteQuantizer().Quantize(PaletteQuantizer::kNeural, image.Pixels.data(), side * side, 256, palette.data(),
                                    indices.data());
        const std::set<uint8_t> used(indices.begin(), indices.end());
        ASSERT_EQ(used.size(), 1u) << side;
        const uint8_t* entry = palette.data() + 4 * *used.begin();
        EXPECT_LE(std::abs(entry[0] - 30), 2) << side;
        EXPECT_LE(std::abs(entry[1] - 160), 2) << side;
        EXPECT_LE(std::abs(entry[2] - 220), 2) << side;
        EXPECT_EQ(entry[3], 255);
    }
}

TEST(PaletteQuantizer, NeuralModeSeparatesDistinctColours)
{
    const uint8_t colours[3][3] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}};
    const TestImage image = MakeTestImage(60, 60, [&](uint32_t x, uint32_t, uint8_t* p) {
        const uint8_t* c = colours[x / 20];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = 255;
    });
    std::vector<uint8_t> palette(256 * 4, 0);
    std::vector<uint8_t> indices(3600, 0);
    PaletteQuantizer().Quantize(PaletteQuantizer::kNeural, image.Pixels.data(), 3600, 256, palette.data(),
                                indices.data());
    for (uint32_t i = 0; i < 3600; ++i) {
        // The column is i % 60, and 20 columns share a colour: pixel 85 is in column 25 and so has
        // colour 1.
        const uint8_t* c = colours[(i % 60) / 20];
        const uint8_t* entry = palette.data() + 4 * indices[i];
        // The three differences are summed. Two of the colours lie 480 apart by this measure, so a
        // pixel given another band's entry cannot pass.
        ASSERT_LE(std::abs(entry[0] - c[0]) + std::abs(entry[1] - c[1]) + std::abs(entry[2] - c[2]), 12) << i;
    }
}
} // namespace
