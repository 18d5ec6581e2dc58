// The texture renderer: the connected format's rectangle and pitch, rows
// handed to the sink bottom row first, and nothing while inactive or for a
// picture of another size.
#include "Core/Video/DirectShowFilter.h"

#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingFrameSink.h"

#include <gtest/gtest.h>

namespace {

// A negative height marks a top-down picture; the rectangle still gets the positive height. The
// pitch is the bytes per row: 320 pixels of 32 bits take 1280, and 100 of 24 bits take 300.
struct FormatCase {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t pitch;
    int32_t rectHeight;
    bool topDown;
};

class DirectShowFilterFormat : public testing::TestWithParam<FormatCase> {};

// A black picture of the size.
Media::VideoFrame Picture(int32_t width, int32_t height)
{
    Media::VideoFrame frame;
    frame.width = width;
    frame.height = height;
    // The cast comes first so that the product is computed in size_t, and resize fills the new
    // elements with zero.
    frame.pixels.resize(static_cast<size_t>(width) * height * 4);
    return frame;
}

} // namespace

TEST_P(DirectShowFilterFormat, TakesItsRectangleAndPitchFromTheFormat)
{
    const FormatCase& format = GetParam();
    // Declared before the filter, so the sink outlives the object that was given its address.
    RecordingFrameSink sink;
    DirectShowFilter filter(&sink);
    filter.SetMediaType(format.width, format.height, format.bitsPerPixel);
    EXPECT_EQ(filter.GetPitch(), format.pitch);
    EXPECT_EQ(filter.GetVideoRect().right, format.width);
    EXPECT_EQ(filter.GetVideoRect().bottom, format.rectHeight);
    EXPECT_EQ(filter.IsTopDown(), format.topDown);
}

INSTANTIATE_TEST_SUITE_P(Formats, DirectShowFilterFormat,
                         testing::Values(FormatCase{320, 240, 32, 1280, 240, false},
                                         FormatCase{320, -240, 32, 1280, 240, true},
                                         FormatCase{100, 50, 24, 300, 50, false}));

TEST(DirectShowFilter, DeliversOnlyWhileActiveAndOnlyPicturesOfItsFormat)
{
    RecordingFrameSink sink;
    DirectShowFilter filter(&sink);
    // The height of -4 must accept a picture 4 rows high, since only the row order differs.
    filter.SetMediaType(8, -4, 32);
    EXPECT_FALSE(filter.DoRenderSample(Picture(8, 4)));
    filter.SetActive(true);
    EXPECT_FALSE(filter.DoRenderSample(Picture(8, 5)));
    EXPECT_TRUE(filter.DoRenderSample(Picture(8, 4)));
    // Neither the picture sent while inactive nor the one 5 rows high may have reached the sink.
    EXPECT_EQ(sink.GetFrameCount(), 1);
    // Top-down pictures are turned for the sink.
    EXPECT_EQ(sink.GetUnflippedCount(), 0);
    filter.SetActive(false);
    EXPECT_FALSE(filter.DoRenderSample(Picture(8, 4)));
    EXPECT_EQ(sink.GetFrameCount(), 1);
}

TEST(DirectShowFilter, NeedsASink)
{
    // The filter is built inside the lambda so that the helper can check the exception's code and
    // source text.
    EXPECT_TRUE(RaisesQVException([] { DirectShowFilter filter(nullptr); }, E_FAIL,
                                  u"_Win32\\Core\\Video\\DirectShowFilter"));
}
