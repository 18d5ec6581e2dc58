// The generated clip played by a video component on a square, drawn by the
// GL render context: the texture shows the picture of the clip at the
// playback's position, paused and playing.
#include "Core/Component/Video.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Video/VideoDirectShow.h"
#include "tests/support/DrawnPresentation.h"
#include "tests/support/MediaTestClips.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<double> g_now{50.0};

// Playbacks timed by the test's clock.
std::unique_ptr<IVideoPlayback> MakeTimedPlayback(IVideoPlaybackOwner& owner, VideoFrameSink& sink)
{
    auto playback = std::make_unique<CVideoDirectShow>();
    playback->Init(&owner, &sink);
    playback->SetTimeSource([] { return g_now.load(); });
    return playback;
}

class VideoTexture : public DrawnPresentation {
protected:
    void SetUp() override
    {
        previous_ = VideoPlaybacks::Install(&MakeTimedPlayback);
        DrawnPresentation::SetUp();
    }
    void TearDown() override { VideoPlaybacks::Install(previous_); }

    VideoPlaybacks::Maker previous_ = nullptr;
};

} // namespace

namespace {
constexpr double kPictureSeconds = 1.0 / GeneratedVideoClip::kFramesPerSecond;
} // namespace

TEST_F(VideoTexture, TheSquareShowsThePictureAtThePlaybacksPosition)
{
    CLayer& layer = AddLayer();
    CMaterial& material = AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    CVideo& video = tree_.Add<CVideo>(material, kTypeVideo);
    const auto clip = MediaTestClips::Get().Clip();
    video.SetSourceUrl(WideString(("file://" + clip.parent_path().string() + "/show.qx").c_str()));
    video.SetRemoteSource(WideString(clip.filename().string().c_str()));
    video.Load();
    video.GetBuffer()->GetMedia().WaitUntilIdle();
    ASSERT_TRUE(video.IsLoaded());

    // The lower half of the square shows the bottom half of the picture,
    // whose grey names it.
    std::string mismatch;
    const auto shows = [&](int32_t picture) {
        const auto grey = static_cast<uint8_t>(GeneratedVideoClip::BottomGrey(picture));
        return WaitUntil([&] {
            mismatch = CheckRegion(Draw(), 27, 18, 9, 5, Rgba{grey, grey, grey, 255}, 8);
            return mismatch.empty();
        });
    };
    EXPECT_TRUE(shows(0)) << "after the load: " << mismatch;
    // Upright: the upper half is black but for the bar at the left edge.
    EXPECT_EQ(CheckRegion(Draw(), 27, 25, 9, 5, Rgba{0, 0, 0, 255}, 8), "");
    video.Seek(static_cast<float>(13 * kPictureSeconds + 0.001));
    EXPECT_TRUE(shows(13)) << "paused at a position: " << mismatch;
    // Playing from there, by the clock.
    video.Play();
    video.GetBuffer()->GetMedia().WaitUntilIdle();
    g_now = g_now + 17 * kPictureSeconds + 0.01;
    EXPECT_TRUE(shows(30)) << "playing: " << mismatch;
    EXPECT_EQ(video.GetImageWidth(), 256);
    EXPECT_EQ(video.GetImageHeight(), 128);
    video.Unload();
}

// Frames larger than the textures of still images keep their size: only
// the driver's limit would shrink them.
TEST_F(VideoTexture, AVideoTextureIsNotCutToTheSizeOfStillImages)
{
    CLayer& layer = AddLayer();
    CMaterial& material = AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    CVideo& video = tree_.Add<CVideo>(material, kTypeVideo);
    VideoFrameSink& sink = video.GetBuffer()->GetFrameSink();
    constexpr int32_t kWide = 2048;
    sink.SetVideoSize(kWide, 64, VideoFrameSink::kFormatRGB32);
    const std::vector<uint8_t> frame(static_cast<size_t>(kWide) * 64 * 4, 200);
    sink.CopyFrameRows(kWide, 64, kWide * 4, frame.data(), VideoFrameSink::kFormatRGB32);
    Draw();
    EXPECT_EQ(video.GetImageWidth(), kWide);
    EXPECT_EQ(video.GetImageHeight(), 64);
}
