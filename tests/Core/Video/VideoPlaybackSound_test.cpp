// The clip's sound plays through the sound kit's mixer at the playback's
// volume (hundredths of a decibel: 50 percent is -5000, a gain of 10^-2.5).
#include "Core/Video/VideoDirectShow.h"

#include "tests/support/MediaTestClips.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/ReadyVideoPlayback.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr size_t kMeasured = 4410;

class ThreadedVideoPlaybackSound : public testing::Test {
protected:
    void SetUp() override { StartKitOnNullOutput(); }
    void TearDown() override { SoundKit::Close(); }

    // The next stretch, mixed once the decoder has filled it: one mixed
    // while the decoder is behind ends in silence and reads low, the lower
    // the busier the machine.
    static MixedFrames MixDecoded(ReadyVideoPlayback& ready)
    {
        EXPECT_TRUE(WaitUntil([&] { return ready.playback.GetBufferedSoundFrames() >= kMeasured; }));
        return MixFrames(kMeasured);
    }

    // Loads and plays the clip; the tone's level on that side (0 left, 1
    // right) at full volume, past the encoder's ramp at the start.
    static double FullLevel(ReadyVideoPlayback& ready, int side)
    {
        if (!ready.LoadClip())
            return 0.0;
        ready.playback.Play();
        MixDecoded(ready);
        return MixDecoded(ready).Rms(side, 0, kMeasured);
    }
};

// Spread from mono to two sides the tone is lower on each, but clearly
// above half of its own level.
const double kToneRms = GeneratedVideoClip::kToneAmplitude / std::sqrt(2.0);

} // namespace

TEST_F(ThreadedVideoPlaybackSound, TheToneIsMixedAtThePlaybacksVolume)
{
    ReadyVideoPlayback ready;
    CVideoDirectShow& playback = ready.playback;
    const double full = FullLevel(ready, 0);
    ASSERT_GT(full, kToneRms / 2);
    playback.SetVolume(50.0f);
    EXPECT_EQ(playback.GetVolume(), -5000);
    const double expected = full * std::pow(10.0, -5000.0 / 2000.0);
    EXPECT_NEAR(MixDecoded(ready).Rms(0, 0, kMeasured), expected, expected * 0.1);
    playback.Pause();
    playback.Uninitialize();
}

// A volume and balance past their ends are kept as set and heard at the
// ends: full volume, all on one side.
TEST_F(ThreadedVideoPlaybackSound, AVolumeAndBalancePastTheirEndsAreHeardAtTheEnds)
{
    ReadyVideoPlayback ready;
    const double full = FullLevel(ready, 1);
    ASSERT_GT(full, kToneRms / 2);
    ready.playback.SetVolume(150.0f);
    ready.playback.SetBalance(150.0f);
    EXPECT_EQ(ready.playback.GetVolume(), 5000);
    EXPECT_EQ(ready.playback.GetBalance(), 15000);
    const MixedFrames mixed = MixDecoded(ready);
    EXPECT_EQ(mixed.Rms(0, 0, kMeasured), 0.0);
    EXPECT_NEAR(mixed.Rms(1, 0, kMeasured), full, full * 0.1);
    ready.playback.Pause();
    ready.playback.Uninitialize();
}

// With sound, the pictures follow the sound that was mixed, not the clock.
TEST_F(ThreadedVideoPlaybackSound, PicturesFollowTheMixedSound)
{
    ReadyVideoPlayback ready;
    ready.playback.SetTimeSource([] { return 7.0; });
    ASSERT_TRUE(ready.LoadClip());
    ready.playback.Play();
    constexpr size_t kStep = kTestMixRate / 100;
    size_t mixed = 0;
    ASSERT_TRUE(WaitUntil([&] {
        mixed += MixFrames(kStep).Frames();
        return ready.sink.GetShownPicture() >= 12;
    })) << "shown " << ready.sink.GetShownPicture();
    const double mixedSeconds = static_cast<double>(mixed) / kTestMixRate;
    // The picture due at the sound heard so far, give or take a step and a
    // picture.
    EXPECT_GE(mixedSeconds + 0.02, 12 / 25.0 - 0.05);
    ready.playback.Pause();
    ready.playback.Uninitialize();
}
