/*
 * Resizes small pixel arrays whose results can be worked out by hand. EnlargeImage with mode 1
 * blends along an axis that grows and averages along one that shrinks, so it serves both
 * directions; mode -1 crops and pads. ShrinkImage with mode 0 takes the nearest pixel. Both
 * functions allocate the result and hand it back through a pointer, which Block frees, and for an
 * unknown mode or an empty size they leave that pointer as it was.
 */
#include "Core/ImageCodec/ImageResampling.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
struct Block {
    uint8_t* data = nullptr;
    // The result comes from the C allocator, so it must go back through free and not delete. A
    // null pointer, left when nothing was written, is fine for free.
    ~Block() { std::free(data); }
};

// One byte a pixel keeps the bilinear arithmetic readable.
TEST(ImageResampling, BilinearEnlargementOfARow)
{
    const uint8_t two[] = {10, 200};
    Block out;
    // The arguments are mode, source, its width and height, result, its width and height, and
    // bytes per pixel. Doubling two pixels repeats each of them here, with no blended value
    // between.
    EnlargeImage(1, two, 2, 1, &out.data, 4, 1, 1);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out.data, out.data + 4), (std::vector<uint8_t>{10, 10, 200, 200}));

    const uint8_t three[] = {0, 120, 240};
    Block wider;
    EnlargeImage(1, three, 3, 1, &wider.data, 4, 1, 1);
    ASSERT_NE(wider.data, nullptr);
    EXPECT_EQ(wider.data[0], 0);
    // The two weights add up to 256, so shifting right by 8 divides by their sum. 120 * 171 =
    // 20520 gives 80, and the next pixel, 41040 >> 8, gives 160: the values one third and two
    // thirds along the ramp.
    EXPECT_EQ(wider.data[1], (120 * 171 + 0 * 85) >> 8);
    EXPECT_EQ(wider.data[2], (240 * 86 + 120 * 170) >> 8);
    EXPECT_EQ(wider.data[3], 240);
}

TEST(ImageResampling, EnlargingAColumnBlendsRows)
{
    const uint8_t column[] = {0, 100};
    Block out;
    EnlargeImage(1, column, 1, 2, &out.data, 1, 4, 1);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out.data, out.data + 4), (std::vector<uint8_t>{0, 0, 100, 100}));
}

// Any resampling of one colour gives that colour everywhere, also for sizes
// that grow along one axis and shrink along the other.
TEST(ImageResampling, UniformColourSurvivesEverySizeChange)
{
    // Each row is source width, source height, new width, new height. The list has growth and
    // shrinkage on both axes, one axis shrinking alone, an unchanged size, mixed directions and a
    // row of 3000 pixels.
    const uint32_t sizes[][4] = {{10, 10, 20, 30}, {40, 40, 10, 10}, {40, 10, 10, 10}, {10, 40, 10, 7},
                                 {7, 7, 7, 7},     {4, 100, 8, 49},  {100, 4, 49, 8},  {3000, 1, 2048, 1}};
    for (const auto& s : sizes) {
        std::vector<uint8_t> source(static_cast<size_t>(s[0]) * s[1] * 4);
        for (size_t i = 0; i < source.size(); i += 4) {
            source[i] = 11;
            // With a different value in each channel, a step that mixed channels up would change
            // the result even though the picture is uniform.
            source[i + 1] = 22;
            source[i + 2] = 33;
            source[i + 3] = 44;
        }
        Block out;
        EnlargeImage(1, source.data(), s[0], s[1], &out.data, s[2], s[3], 4);
        ASSERT_NE(out.data, nullptr);
        for (size_t i = 0; i < static_cast<size_t>(s[2]) * s[3]; ++i) {
            ASSERT_EQ(out.data[4 * i], 11) << s[0] << "x" << s[1] << "->" << s[2] << "x" << s[3] << " at " << i;
            ASSERT_EQ(out.data[4 * i + 3], 44);
        }
    }
}

TEST(ImageResampling, BoxReductionAveragesNeighbours)
{
    const uint8_t equal[] = {50, 60, 70, 80, 50, 60, 70, 80, 50, 60, 70, 80, 50, 60, 70, 80};
    Block same;
    EnlargeImage(1, equal, 4, 1, &same.data, 2, 1, 4);
    ASSERT_NE(same.data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(same.data, same.data + 8), (std::vector<uint8_t>{50, 60, 70, 80, 50, 60, 70, 80}));

    // The pixel where one output ends is carried into the next with full weight.
    const uint8_t row[] = {10, 10, 10, 10, 30, 30, 30, 30, 100, 0, 0, 0, 200, 0, 0, 0};
    // The first output averages pixels 0 and 1, (10 + 30) / 2 = 20. The second starts with pixel 1
    // again and adds pixels 2 and 3, so it divides by 3: 330 / 3 = 110 in channel 0 and 30 / 3 =
    // 10 in channel 3.
    Block out;
    EnlargeImage(1, row, 4, 1, &out.data, 2, 1, 4);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(out.data[0], 20);
    EXPECT_EQ(out.data[3], 20);
    EXPECT_EQ(out.data[4], (30 + 100 + 200) / 3);
    EXPECT_EQ(out.data[7], 10);
}

TEST(ImageResampling, BoxReductionAlongColumns)
{
    std::vector<uint8_t> column(4 * 8);
    for (uint32_t y = 0; y < 8; ++y)
        column[4 * y] = static_cast<uint8_t>(y < 4 ? 40 : 220);
    Block out;
    EnlargeImage(1, column.data(), 1, 8, &out.data, 1, 2, 4);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(out.data[0], 40);
    // Rows 0 to 3 make the first output. The second takes row 3 again with rows 4 to 7, (40 + 880)
    // / 5 = 184, the same carry as along a row.
    EXPECT_EQ(out.data[4], (40 + 4 * 220) / 5);
}

TEST(ImageResampling, NearestNeighbourTakesEverySecondPixel)
{
    std::vector<uint8_t> source(16 * 16 * 4);
    for (uint32_t i = 0; i < 256; ++i)
        source[4 * i] = static_cast<uint8_t>(i);
    Block out;
    ShrinkImage(0, source.data(), 16, 16, &out.data, 8, 8, 4);
    ASSERT_NE(out.data, nullptr);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(out.data[4 * (y * 8 + x)], (2 * y) * 16 + 2 * x);
}

TEST(ImageResampling, CropAndPadCopiesTheOverlapAndZeroesTheRest)
{
    const uint8_t source[] = {1, 2, 3, 4, 5, 6};
    Block out;
    // The source rows are 1 2 3 and 4 5 6. The narrower result drops the third column, and its
    // third row, which has no source, is filled with zeros.
    EnlargeImage(-1, source, 3, 2, &out.data, 2, 3, 1);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out.data, out.data + 6), (std::vector<uint8_t>{1, 2, 4, 5, 0, 0}));
}

TEST(ImageResampling, UnknownModesAndEmptySizesWriteNothing)
{
    const uint8_t source[16] = {};
    // A made-up address shows whether the pointer was written, even with null. It must not be
    // freed, so it is not kept in a Block.
    uint8_t* untouched = reinterpret_cast<uint8_t*>(0x1);
    ShrinkImage(1, source, 2, 2, &untouched, 1, 1, 4);
    EnlargeImage(0, source, 2, 2, &untouched, 4, 4, 4);
    EnlargeImage(1, source, 2, 2, &untouched, 0, 4, 4);
    EXPECT_EQ(untouched, reinterpret_cast<uint8_t*>(0x1));
}
} // namespace

namespace {
// Sizes that grow along one axis and shrink along the other are resampled
// axis by axis: a gradient still runs from its first to its last value,
// so no part of the source is left out and no part of the destination is
// left unwritten.
TEST(ImageResampling, MixedSizesReachBothEndsOfAGradient)
{
    const uint32_t sizes[][4] = {{4, 100, 8, 49}, {100, 4, 49, 8}, {3, 40, 64, 7}, {40, 3, 7, 64}};
    for (const auto& s : sizes) {
        const uint32_t sw = s[0], sh = s[1], w = s[2], h = s[3];
        // Channel 0 grows along x, channel 1 along y, from 0 to 250.
        std::vector<uint8_t> source(static_cast<size_t>(sw) * sh * 4);
        for (uint32_t y = 0; y < sh; ++y) {
            for (uint32_t x = 0; x < sw; ++x) {
                uint8_t* p = &source[(static_cast<size_t>(y) * sw + x) * 4];
                // Dividing by sw - 1 puts exactly 0 on the first pixel and 250 on the last; the
                // sides used here are at least 3, so the divisor is not zero.
                p[0] = static_cast<uint8_t>(250 * x / (sw - 1));
                p[1] = static_cast<uint8_t>(250 * y / (sh - 1));
                p[2] = 77;
                p[3] = 255;
            }
        }
        Block out;
        EnlargeImage(1, source.data(), sw, sh, &out.data, w, h, 4);
        ASSERT_NE(out.data, nullptr);
        auto at = [&](uint32_t x, uint32_t y) { return &out.data[(static_cast<size_t>(y) * w + x) * 4]; };
        const std::string size = std::to_string(sw) + "x" + std::to_string(sh) + "->" + std::to_string(w) + "x" +
                                 std::to_string(h);
        // Averaging pulls the ends inwards: going from 100 to 8, the first output covers about a
        // dozen pixels and lands near 15 instead of 0. The limits of 40 and 210 allow for that but
        // not for a part of the source left out.
        EXPECT_LE(at(0, 0)[0], 40) << size;
        EXPECT_GE(at(w - 1, 0)[0], 210) << size;
        EXPECT_LE(at(0, 0)[1], 40) << size;
        EXPECT_GE(at(0, h - 1)[1], 210) << size << ": the bottom of the source is reached";
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
            ASSERT_EQ(out.data[4 * i + 2], 77) << size << " at " << i;
    }
}
}  // namespace
