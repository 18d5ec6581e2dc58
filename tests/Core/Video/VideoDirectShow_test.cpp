// The video playback over the generated clip: pictures reach the frame sink
// at the times of a clock the test moves, paused and positioned it shows the
// picture at its position, looping restarts at the end, and media it may not
// or cannot open fails the load cleanly.
#include "Core/Video/VideoDirectShow.h"

#include "tests/support/MediaTestClips.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/ReadyVideoPlayback.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace {

// The clip's tests run on 25 pictures a second, so one picture lasts 0.04 seconds.
constexpr double kPictureSeconds = 1.0 / GeneratedVideoClip::kFramesPerSecond;
// Pictures count from 0: two seconds at 25 a second make 50 of them, the last being 49.
constexpr int32_t kLastPicture = 49;

WideString Wide(const std::string& text) { return WideString(text.c_str()); }

class ThreadedVideoPlayback : public testing::Test {
protected:
    // The playback asks this function for the time, so its clock moves only when a test writes
    // now_.
    void SetUp() override { playback_.SetTimeSource([this] { return now_.load(); }); }

    // A failed ASSERT leaves only this helper; the test body goes on to its own checks.
    void LoadClip() { ASSERT_TRUE(ready_.LoadClip()); }

    // True once the sink shows the picture.
    bool Shows(int32_t picture)
    {
        // The match is exact, so a test must let its clock or position stand on the picture it
        // waits for.
        return WaitUntil([&] { return sink_.GetShownPicture() == picture; });
    }

    // Atomic because the playback may read it while the test writes. Declared before ready_, so it
    // is destroyed after the playback whose time source reads it.
    std::atomic<double> now_{100.0};
    ReadyVideoPlayback ready_;
    // These three refer into ready_ and must stay declared after it.
    CountingPlaybackOwner& owner_ = ready_.owner;
    RecordingFrameSink& sink_ = ready_.sink;
    CVideoDirectShow& playback_ = ready_.playback;
};

} // namespace

TEST_F(ThreadedVideoPlayback, LoadsPausedAndShowsTheFirstPicture)
{
    LoadClip();
    EXPECT_TRUE(playback_.IsLoaded());
    EXPECT_FALSE(playback_.HasFailed());
    EXPECT_FALSE(playback_.IsPlaying());
    EXPECT_EQ(playback_.GetVideoWidth(), 160);
    EXPECT_EQ(playback_.GetVideoHeight(), 120);
    // Two seconds in units of a ten-millionth of a second, give or take a twentieth.
    EXPECT_NEAR(static_cast<double>(playback_.GetDuration()), 2.0e7, 0.1e7);
    // The size reaches the sink once per load; the assertion also guards the indexing below.
    ASSERT_EQ(sink_.GetSizes().size(), 1u);
    EXPECT_EQ(sink_.GetSizes()[0].width, 160);
    EXPECT_EQ(sink_.GetSizes()[0].height, 120);
    EXPECT_EQ(sink_.GetSizes()[0].format, VideoFrameSink::kFormatRGB32);
    EXPECT_TRUE(Shows(0));
}

TEST_F(ThreadedVideoPlayback, PlayingShowsThePictureDueAtTheClock)
{
    LoadClip();
    playback_.Play();
    EXPECT_TRUE(playback_.IsPlaying());
    for (const int32_t picture : {3, 10, 29, 48}) {
        // Playing began at clock 100, so picture 10 is due at 100.40 and the clock is set to
        // 100.41. The extra 0.01 lands inside the picture's 0.04 seconds, clear of rounding at its
        // edge.
        now_ = 100.0 + picture * kPictureSeconds + 0.01;
        EXPECT_TRUE(Shows(picture)) << "picture " << picture << ", shown " << sink_.GetShownPicture();
    }
    // Paused, the clock stands: a later time shows nothing new.
    playback_.Pause();
    // Counted after Pause, so frames delivered while playing do not matter.
    const int32_t frames = sink_.GetFrameCount();
    // From 101.93 to 102.43, past the clip's end: a clock still running would bring up picture 49.
    now_ = now_ + 0.5;
    // There is no event to wait for when nothing should happen, so a wrong frame gets this long to
    // arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sink_.GetFrameCount(), frames);
    EXPECT_EQ(sink_.GetShownPicture(), 48);
}

TEST_F(ThreadedVideoPlayback, PausedSeekShowsThePictureAtTheTarget)
{
    LoadClip();
    ASSERT_TRUE(Shows(0));
    // Key frames are every ten pictures: the targets lie between them.
    for (const int32_t picture : {13, 37, 4}) {
        // Picture 13 starts at 0.52, and the target is 0.521, so rounding to float cannot put it
        // before the start. The last target, 4, lies behind the one before it and needs a seek
        // backwards.
        playback_.Seek(static_cast<float>(picture * kPictureSeconds + 0.001));
        EXPECT_TRUE(Shows(picture)) << "picture " << picture << ", shown " << sink_.GetShownPicture();
    }
    EXPECT_FALSE(playback_.IsPlaying());
}

namespace {
// One position request and its result. A negative expected value stands for the clip's duration,
// which is known only after loading.
struct FrameCase {
    const char* name;
    float seconds;
    float startOffset;
    bool loop;
    // Where it lands, in seconds.
    double expected;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const FrameCase& frame, std::ostream* out) { *out << frame.name; }

class ThreadedShowFrame : public ThreadedVideoPlayback, public testing::WithParamInterface<FrameCase> {};
} // namespace

// Beyond the end a looping video wraps and any other sticks at its end.
TEST_P(ThreadedShowFrame, PositionsByStartOffsetAndLoop)
{
    LoadClip();
    const FrameCase& frame = GetParam();
    playback_.SetLoop(frame.loop);
    playback_.SetStartOffset(frame.startOffset);
    const double duration = static_cast<double>(playback_.GetDuration()) / CVideoDirectShow::kUnitsPerSecond;
    const double expected = frame.expected < 0 ? duration : frame.expected;
    // FramePosition answers in integer units; the tolerance absorbs the float seconds of the
    // request.
    EXPECT_NEAR(static_cast<double>(playback_.FramePosition(frame.seconds)) / CVideoDirectShow::kUnitsPerSecond,
                expected, 1e-4);
    playback_.ShowFrame(frame.seconds);
    // The picture nearest the position.
    const int32_t picture = expected >= duration ? kLastPicture : static_cast<int32_t>(std::lround(expected / kPictureSeconds));
    // For 1.201 seconds, 1.201 / 0.04 is 30.025, so picture 30 is awaited; at or past the duration
    // it is the last one.
    EXPECT_TRUE(Shows(picture)) << "shown " << sink_.GetShownPicture();
}

// The offset is added before wrapping: 3.0 + 2.121 is 5.121, less two whole lengths of 2 seconds
// gives 1.121. The far case, 3.0e30 seconds, would not fit a 64-bit count of units, yet must still
// stick at the end.
INSTANTIATE_TEST_SUITE_P(Positions, ThreadedShowFrame,
                         testing::Values(FrameCase{"Within", 0.521f, 0.0f, false, 0.521},
                                         FrameCase{"WithOffset", 0.5f, 0.701f, false, 1.201},
                                         FrameCase{"WrapsWhenLooping", 4.881f, 0.0f, true, 0.881},
                                         FrameCase{"WrapsWithOffset", 3.0f, 2.121f, true, 1.121},
                                         FrameCase{"SticksAtTheEnd", 4.881f, 0.0f, false, -1.0},
                                         FrameCase{"SticksFarBeyondTheEnd", 3.0e30f, 0.0f, false, -1.0}),
                         [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(ThreadedVideoPlayback, RunStartsAtTheFirstUpdateAndALoopRestartsAtTheEnd)
{
    LoadClip();
    playback_.SetRun(true);
    playback_.SetLoop(true);
    // Starting must go back to the beginning: picture 0 is expected below, not picture 25 from
    // this position.
    playback_.Seek(1.0f);
    playback_.Update();
    EXPECT_TRUE(playback_.IsStarted());
    EXPECT_TRUE(playback_.IsPlaying());
    ASSERT_TRUE(Shows(0));
    now_ = now_ + 3.0;
    // Update is called on each poll because the owner's completion is expected through it. The
    // clock stands meanwhile, so the restarted video cannot reach a second end and push the count
    // past 1.
    ASSERT_TRUE(WaitUntil([&] {
        playback_.Update();
        return owner_.completions.load() == 1;
    }));
    // From the start again, at the clock that stands.
    EXPECT_TRUE(playback_.IsPlaying());
    EXPECT_TRUE(Shows(0));
    // The restart took the standing clock as its new beginning, so 0.21 seconds later picture 5 is
    // due.
    now_ = now_ + 5 * kPictureSeconds + 0.01;
    EXPECT_TRUE(Shows(5));
}

TEST_F(ThreadedVideoPlayback, AVideoThatDoesNotLoopIsNotToldItsEnd)
{
    LoadClip();
    playback_.SetRun(true);
    playback_.Update();
    now_ = now_ + 3.0;
    ASSERT_TRUE(Shows(kLastPicture));
    // Gives a completion reported by mistake time to show before the updates that would pass it
    // on.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 10; ++i)
        playback_.Update();
    EXPECT_EQ(owner_.completions.load(), 0);
    EXPECT_TRUE(playback_.IsPlaying());
}

TEST_F(ThreadedVideoPlayback, PausesOnceAndRemembersWhetherItWasPlaying)
{
    LoadClip();
    playback_.Play();
    playback_.PauseOnce();
    playback_.Play();
    // The flag from the first call is still set, so this one must leave the resumed playback
    // running.
    playback_.PauseOnce();
    EXPECT_TRUE(playback_.IsPausedOnce());
    EXPECT_TRUE(playback_.IsPlaying()) << "the second call paused again";
    EXPECT_TRUE(playback_.WasRunningWhenPausedOnce());

    // Clearing the flag lets the next PauseOnce record afresh, this time from a paused playback.
    playback_.ClearPausedOnce();
    playback_.Pause();
    playback_.PauseOnce();
    EXPECT_FALSE(playback_.WasRunningWhenPausedOnce());
}

TEST_F(ThreadedVideoPlayback, UninitializeStopsTheFramesAndClearsTheFlags)
{
    LoadClip();
    playback_.Play();
    ASSERT_TRUE(Shows(0));
    playback_.Uninitialize();
    // Read after Uninitialize returns: from then on no frame may reach the sink, though the clock
    // moves on by 25 pictures.
    const int32_t frames = sink_.GetFrameCount();
    now_ = now_ + 1.0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sink_.GetFrameCount(), frames);
    EXPECT_FALSE(playback_.IsLoaded());
    EXPECT_FALSE(playback_.IsPlaying());
    EXPECT_EQ(playback_.GetVideoWidth(), -1);
    // The playback is gone until it is built again.
    EXPECT_FALSE(playback_.Load(Wide(MediaTestClips::Get().Clip().string())));
    playback_.Initialize();
    EXPECT_TRUE(playback_.Load(Wide(MediaTestClips::Get().Clip().string())));
}

TEST_F(ThreadedVideoPlayback, AnEmptySourceNeitherSetsNorClearsTheFailure)
{
    EXPECT_FALSE(playback_.Load(WideString()));
    EXPECT_FALSE(playback_.HasFailed());
    EXPECT_FALSE(playback_.Load(Wide(MediaTestClips::Get().Directory().FilePath("missing.mp4").string())));
    EXPECT_TRUE(playback_.HasFailed());
    // The failure of the missing file is expected to outlast both this rebuild and the empty load
    // after it.
    playback_.Initialize();
    EXPECT_FALSE(playback_.Load(WideString()));
    EXPECT_TRUE(playback_.HasFailed());
}

TEST_F(ThreadedVideoPlayback, TheCaptureSourceFailsWithoutADevice)
{
    EXPECT_FALSE(playback_.Load(WideString(u"cam")));
    EXPECT_TRUE(playback_.HasFailed());
    EXPECT_TRUE(sink_.GetSizes().empty());
}

TEST_F(ThreadedVideoPlayback, ANetworkPresentationsVideoCannotBeALocalFile)
{
    const std::string path = MediaTestClips::Get().Clip().string();
    playback_.SetLocalOrigin(false);
    // Both spellings of a local file, the bare path and the file URL, must be refused.
    for (const std::string& source : {path, "file://" + path}) {
        playback_.Initialize();
        EXPECT_FALSE(playback_.Load(Wide(source))) << source;
        EXPECT_TRUE(playback_.HasFailed()) << source;
    }
    EXPECT_TRUE(sink_.GetSizes().empty());
    // The same file URL now loads, which shows that the origin caused the refusals and not the URL
    // or the file.
    playback_.SetLocalOrigin(true);
    playback_.Initialize();
    EXPECT_TRUE(playback_.Load(Wide("file://" + path)));
}

struct VolumeCase {
    float percent;
    int32_t volume;
};

class VideoVolume : public testing::TestWithParam<VolumeCase> {};

// Hundredths of a decibel below full, kept past the range (heard within it).
TEST_P(VideoVolume, IsHundredthsOfADecibelBelowFull)
{
    CVideoDirectShow playback;
    playback.SetVolume(GetParam().percent);
    EXPECT_EQ(playback.GetVolume(), GetParam().volume);
}

// The volume is (percent - 100) * 100: 50 gives -5000 and 150 gives 5000. 99.999 comes to about
// -0.1, which becomes 0.
INSTANTIATE_TEST_SUITE_P(Percents, VideoVolume,
                         testing::Values(VolumeCase{100.0f, 0}, VolumeCase{0.0f, -10000}, VolumeCase{50.0f, -5000},
                                         VolumeCase{99.999f, 0}, VolumeCase{150.0f, 5000},
                                         VolumeCase{-20.0f, -12000}));

TEST(VideoBalance, IsKeptInHundredthsPastTheRangeToo)
{
    // The balance is multiplied by 100; 1e12 would overflow and is held at the largest int32_t,
    // and a NaN becomes 0.
    const std::pair<float, int32_t> cases[] = {{0.0f, 0}, {30.0f, 3000}, {-45.5f, -4550}, {200.0f, 20000},
                                               {-200.0f, -20000}, {1e12f, 2147483647}, {NAN, 0}};
    for (const auto& [balance, kept] : cases) {
        CVideoDirectShow playback;
        playback.SetBalance(balance);
        EXPECT_EQ(playback.GetBalance(), kept) << balance;
    }
}

TEST(VideoPlaybackInit, NeedsBothItsOwnerAndItsSink)
{
    CountingPlaybackOwner owner;
    RecordingFrameSink sink;
    CVideoDirectShow playback;
    // Each pointer is left out in turn while the other is valid, so checking just one of them
    // would not pass.
    EXPECT_TRUE(RaisesQVException([&] { playback.Init(&owner, nullptr); }, MakeHResult(0x800455F0u),
                                  u"_Win32\\Core\\Video\\VideoDirectShow"));
    EXPECT_TRUE(RaisesQVException([&] { playback.Init(nullptr, &sink); }, MakeHResult(0x800455F0u),
                                  u"_Win32\\Core\\Video\\VideoDirectShow"));
}
