// The video sample played through the player from its file: the box shows
// the clip beside the file, and the picture moves while it plays.
#include "samples/SampleCatalog.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

const SampleEntry& VideoSample()
{
    const auto& catalog = SampleCatalog();
    const auto found = std::find_if(catalog.begin(), catalog.end(),
                                    [](const SampleEntry& entry) { return std::string(entry.fileName) == "video-texture.qx"; });
    return *found;
}

// The middle of the box that shows the video.
constexpr SamplePoint kScreen{0.5f, 0.45f};

} // namespace

TEST(PlayVideoSample, TheBoxShowsTheClipAndItMoves)
{
    const SampleEntry& entry = VideoSample();
    const std::string path = SamplePath(entry);
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(path).parent_path() / "test-pattern.mp4"));
    HeadlessPlayer player(entry);
    ASSERT_TRUE(player.IsReady());
    ASSERT_TRUE(player.Load("file://" + path));
    const PixelImage first = player.Frames(2);
    EXPECT_EQ(CheckSampleFrame(entry, first), "");
    PixelImage later;
    // The clip's picture changes every 40 ms: some later frame differs.
    EXPECT_TRUE(WaitUntil([&] {
        later = player.PlayFrames(5);
        return CountChangedPixels(first, later) > entry.width * entry.height / 100;
    }));
    EXPECT_GT(ColourDistance(PixelAtSamplePoint(later, kScreen), ToRgba(entry.background)), kSampleDrawnDistance);
    EXPECT_TRUE(player.host.FatalErrors().empty());
}
