// The video buffer's frame sink: power-of-two texture sizes with the scales
// of the part the video covers, frames copied whole row by row, dropped
// when they do not fit or come before the size, and handed to the image
// stores only when the control thread collects them.
#include "Core/Component/VideoBuffer.h"
#include "Core/Component/VideoFrameExchange.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SizeCase {
    int32_t width;
    int32_t height;
    uint32_t textureWidth;
    uint32_t textureHeight;
    float uScale;
    float vScale;
};

class VideoTextureSize : public testing::TestWithParam<SizeCase> {};

// Pixels whose every byte names its row: row r holds bytes r + 1.
std::vector<uint8_t> Rows(int32_t width, int32_t height, int32_t pitch)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * height);
    for (int32_t r = 0; r < height; ++r)
        std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(r) * pitch, pitch, static_cast<uint8_t>(r + 1));
    (void)width;
    return pixels;
}

} // namespace

TEST_P(VideoTextureSize, IsThePowerOfTwoThatHoldsTheVideo)
{
    const SizeCase& size = GetParam();
    CVideoBuffer buffer;
    buffer.GetFrameSink().SetVideoSize(size.width, size.height, VideoFrameSink::kFormatRGB32);
    EXPECT_FLOAT_EQ(buffer.GetUScale(), size.uScale);
    EXPECT_FLOAT_EQ(buffer.GetVScale(), size.vScale);
    buffer.CollectFrame();
    EXPECT_EQ(buffer.GetConvertedWidth(), size.textureWidth);
    EXPECT_EQ(buffer.GetConvertedHeight(), size.textureHeight);
    EXPECT_EQ(buffer.GetSourceWidth(), size.textureWidth);
    EXPECT_EQ(buffer.GetSourceHeight(), size.textureHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoTextureSize,
                         testing::Values(SizeCase{320, 240, 512, 256, 0.625f, 0.9375f},
                                         SizeCase{256, 256, 256, 256, 1.0f, 1.0f},
                                         SizeCase{1, 3, 2, 4, 0.5f, 0.75f},
                                         SizeCase{4096, 17, 4096, 32, 1.0f, 17.0f / 32.0f}));

TEST(VideoFrameExchange, TextureSidesStopAtTwoToTheTwentieth)
{
    EXPECT_EQ(VideoFrameExchange::TextureSide(0), 0u);
    EXPECT_EQ(VideoFrameExchange::TextureSide(1), 2u);
    EXPECT_EQ(VideoFrameExchange::TextureSide(1 << 20), 1u << 20);
    EXPECT_EQ(VideoFrameExchange::TextureSide((1 << 20) + 1), 0u);
    // A size no texture holds is refused; frames are not taken.
    VideoFrameExchange exchange;
    exchange.SetVideoSize(0, 16, VideoFrameSink::kFormatRGB32);
    EXPECT_FALSE(exchange.IsAccepting());
}

TEST(VideoFrameExchange, FramesWaitUntilTheControlThreadCollectsThem)
{
    CVideoBuffer buffer;
    VideoFrameSink& sink = buffer.GetFrameSink();
    sink.SetVideoSize(4, 3, VideoFrameSink::kFormatRGB32);
    buffer.CollectFrame();
    buffer.SetModified(false);
    const std::vector<uint8_t> first = Rows(4, 3, 16);
    sink.CopyFrameRows(4, 3, 16, first.data(), VideoFrameSink::kFormatRGB32);
    EXPECT_TRUE(buffer.IsModified());

    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    buffer.GetConverted(pixels, descriptor);
    EXPECT_EQ(descriptor.Format, VideoFrameSink::kFormatRGB32);
    EXPECT_EQ(descriptor.Tag, 2);
    EXPECT_EQ(descriptor.Width, 4u);
    EXPECT_EQ(descriptor.Height, 4u);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[2 * descriptor.RowBytes], 3);

    // A copy while the renderer holds the pixels writes elsewhere.
    std::vector<uint8_t> second(16 * 3, 9);
    sink.CopyFrameRows(4, 3, 16, second.data(), VideoFrameSink::kFormatRGB32);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[2 * descriptor.RowBytes], 3);
    buffer.GetConverted(pixels, descriptor);
    EXPECT_EQ(pixels[0], 9);
}

TEST(VideoFrameExchange, RowsAreCutToTheImageAndFlippedOnRequest)
{
    CVideoBuffer buffer;
    VideoFrameSink& sink = buffer.GetFrameSink();
    sink.SetVideoSize(2, 2, VideoFrameSink::kFormatRGB32);
    // Rows of 12 bytes into an image of 8: the rest is cut.
    const std::vector<uint8_t> wide = Rows(3, 2, 12);
    sink.CopyFrameRowsFlipped(2, 2, 12, wide.data(), VideoFrameSink::kFormatRGB32);
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    buffer.GetConverted(pixels, descriptor);
    ASSERT_EQ(descriptor.RowBytes, 8u);
    EXPECT_EQ(pixels[0], 2);
    EXPECT_EQ(pixels[7], 2);
    EXPECT_EQ(pixels[8], 1);
    EXPECT_EQ(pixels[15], 1);
}

TEST(VideoFrameExchange, DropsFramesBeforeTheSizeAfterAResetAndLargerThanTheImage)
{
    CVideoBuffer buffer;
    VideoFrameSink& sink = buffer.GetFrameSink();
    const std::vector<uint8_t> frame(64 * 64 * 4, 7);
    sink.CopyFrameRows(4, 4, 16, frame.data(), VideoFrameSink::kFormatRGB32);
    EXPECT_FALSE(buffer.IsModified());

    sink.SetVideoSize(4, 4, VideoFrameSink::kFormatRGB32);
    buffer.CollectFrame();
    buffer.SetModified(false);
    sink.CopyFrameRows(5, 4, 20, frame.data(), VideoFrameSink::kFormatRGB32);
    sink.CopyFrameRows(4, 5, 16, frame.data(), VideoFrameSink::kFormatRGB32);
    EXPECT_FALSE(buffer.IsModified());

    buffer.Reset(false);
    EXPECT_EQ(buffer.GetConvertedWidth(), 0u);
    sink.CopyFrameRows(4, 4, 16, frame.data(), VideoFrameSink::kFormatRGB32);
    sink.CopyFrameRowsFlipped(4, 4, 16, frame.data(), VideoFrameSink::kFormatRGB32);
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    buffer.GetConverted(pixels, descriptor);
    // The transparent placeholder, not the frame.
    EXPECT_EQ(descriptor.Width, 16u);
    EXPECT_EQ(pixels[0], 0);
}
