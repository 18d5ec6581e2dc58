// A media source's sound through the video audio output into the mixer.
#include "Core/Video/VideoAudioOutput.h"

#include "Platform/Media/MediaSource.h"
#include "Platform/SoundKit/SoundKit.h"
#include "tests/support/MediaTestClips.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The generated tone's RMS; spread from mono to two sides it is lower on
// each, but clearly above half of it.
const double kToneRms = GeneratedVideoClip::kToneAmplitude / std::sqrt(2.0);
constexpr size_t kMeasured = 4410;

class VideoAudioPlayback : public testing::Test {
protected:
    void SetUp() override
    {
        StartKitOnNullOutput();
        ASSERT_TRUE(audio_.Open());
        Media::MediaSourceOptions options;
        options.origin = Media::MediaOrigin::Local;
        options.audioSink = audio_.GetSink();
        options.audioRate = audio_.GetRate();
        ASSERT_TRUE(source_.Open(MediaTestClips::Get().Clip().string(), options)) << source_.GetError();
    }

    void TearDown() override
    {
        source_.Stop();
        SoundKit::Close();
    }

    // Mixes what the decoder buffered, once it has that much.
    MixedFrames MixDecoded(size_t frames)
    {
        EXPECT_TRUE(WaitUntil([&] { return audio_.GetBufferedFrames() >= frames || source_.HasFailed(); }))
            << source_.GetError();
        EXPECT_FALSE(source_.HasFailed()) << source_.GetError();
        return MixFrames(frames);
    }

    VideoAudioOutput audio_;
    Media::MediaSource source_;
};

TEST_F(VideoAudioPlayback, TheClipsToneReachesTheMixAtTheSetVolume)
{
    source_.Play();
    audio_.Play();
    // Past the encoder's ramp at the start.
    MixDecoded(kMeasured);
    const MixedFrames full = MixDecoded(kMeasured);
    const double left = full.Rms(0, 0, kMeasured);
    const double right = full.Rms(1, 0, kMeasured);
    EXPECT_GT(left, kToneRms / 2);
    EXPECT_NEAR(right, left, left * 0.01);

    // A steady tone: the next stretch at full volume would measure the same.
    audio_.SetVolume(-2000);
    audio_.SetBalance(-2000);
    const MixedFrames lowered = MixDecoded(kMeasured);
    EXPECT_NEAR(lowered.Rms(0, 0, kMeasured), left * 0.1, left * 0.002);
    EXPECT_NEAR(lowered.Rms(1, 0, kMeasured), right * 0.01, right * 0.0002);
}

TEST_F(VideoAudioPlayback, ASeekFlushesTheOldSoundAndRestartsTheClockAtTheTarget)
{
    source_.Play();
    audio_.Play();
    MixDecoded(kMeasured);
    double seconds = 0;
    ASSERT_TRUE(audio_.GetClockSeconds(seconds));
    EXPECT_NEAR(seconds, 0.1, 1e-9);

    source_.Seek(1.5);
    // Nothing is mixed until the restart: the clock goes away when it comes.
    ASSERT_TRUE(WaitUntil([&] { return !audio_.GetClockSeconds(seconds); }));
    const MixedFrames after = MixDecoded(kMeasured);
    ASSERT_TRUE(audio_.GetClockSeconds(seconds));
    EXPECT_NEAR(seconds, 1.6, 1e-9);
    EXPECT_GT(after.Rms(0, 0, kMeasured), kToneRms / 2);
}

} // namespace
