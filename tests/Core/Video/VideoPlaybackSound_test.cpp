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

    // Loads and plays the clip; true once the tone is heard on that side
    // (0 left, 1 right), at the RMS given back.
    static bool ToneHeard(ReadyVideoPlayback& ready, int side, double& rms)
    {
        if (!ready.LoadClip())
            return false;
        ready.playback.Play();
        const double toneRms = GeneratedVideoClip::kToneAmplitude / std::sqrt(2.0);
        return WaitUntil([&] {
            rms = MixFrames(kMeasured).Rms(side, 0, kMeasured);
            return rms > toneRms / 2;
        });
    }
};

} // namespace

TEST_F(ThreadedVideoPlaybackSound, TheToneIsMixedAtThePlaybacksVolume)
{
    ReadyVideoPlayback ready;
    CVideoDirectShow& playback = ready.playback;
    double full = 0.0;
    ASSERT_TRUE(ToneHeard(ready, 0, full));
    playback.SetVolume(50.0f);
    EXPECT_EQ(playback.GetVolume(), -5000);
    const double expected = full * std::pow(10.0, -5000.0 / 2000.0);
    double lowered = 0.0;
    // A stretch the decoder filled; silence would say nothing.
    ASSERT_TRUE(WaitUntil([&] {
        lowered = MixFrames(kMeasured).Rms(0, 0, kMeasured);
        return lowered > expected / 2;
    }));
    EXPECT_LT(lowered, expected * 1.5);
    playback.Pause();
    playback.Uninitialize();
}

// A volume and balance past their ends are kept as set and heard at the
// ends: full volume, all on one side.
TEST_F(ThreadedVideoPlaybackSound, AVolumeAndBalancePastTheirEndsAreHeardAtTheEnds)
{
    ReadyVideoPlayback ready;
    double full = 0.0;
    ASSERT_TRUE(ToneHeard(ready, 1, full));
    ready.playback.SetVolume(150.0f);
    ready.playback.SetBalance(150.0f);
    EXPECT_EQ(ready.playback.GetVolume(), 5000);
    EXPECT_EQ(ready.playback.GetBalance(), 15000);
    // A stretch the decoder filled, mixed with the new gains.
    MixedFrames mixed;
    ASSERT_TRUE(WaitUntil([&] {
        mixed = MixFrames(kMeasured);
        return mixed.Rms(0, 0, kMeasured) == 0.0 && mixed.Rms(1, 0, kMeasured) > full / 2;
    }));
    EXPECT_LT(mixed.Rms(1, 0, kMeasured), full * 1.1);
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
