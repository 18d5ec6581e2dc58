/*
 * Feeds constant stereo samples to the video sound output and checks what comes out of the mixer.
 * The fixture starts the sound kit on a null output and opens one voice; sound then moves only
 * when a test calls MixFrames, so buffer levels and clock readings are exact. Write fills the
 * buffer, Play lets the mix drain it, and ExpectScaled compares the result with the input times a
 * gain for each side. The tests cover levels, buffer limits, restart, stop and pause, and the
 * cases without a voice.
 */
#include "Core/Video/VideoAudioOutput.h"

#include "Core/Utility/ClientMode.h"
#include "Platform/SoundKit/SoundKit.h"
#include "tests/support/NullOutputMix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The sides differ in size and sign, so swapped or merged channels would show.
constexpr float kLeftSample = 0.5f;
constexpr float kRightSample = -0.25f;
// One hundredth of a second at the test rate, as the clock test below confirms.
constexpr size_t kBlock = 441;

// Frames of one constant sample per side.
std::vector<float> ConstantFrames(size_t frames)
{
    // Samples are interleaved, left then right, so a frame takes two floats.
    std::vector<float> samples(2 * frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        samples[2 * frame] = kLeftSample;
        samples[2 * frame + 1] = kRightSample;
    }
    return samples;
}

// Every mixed frame is the constant frames scaled by these gains.
void ExpectScaled(const MixedFrames& mixed, double left, double right)
{
    // Without this an empty mix would pass, because the loop would compare nothing.
    ASSERT_GT(mixed.Frames(), 0u);
    for (size_t frame = 0; frame < mixed.Frames(); ++frame) {
        ASSERT_NEAR(mixed.Left(frame), kLeftSample * left, 1e-6) << "frame " << frame;
        ASSERT_NEAR(mixed.Right(frame), kRightSample * right, 1e-6) << "frame " << frame;
    }
}

class VideoAudioOutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The kit must run before Open, which fails without it.
        StartKitOnNullOutput();
        ASSERT_TRUE(output_.Open());
        ASSERT_EQ(output_.GetRate(), kTestMixRate);
    }

    void TearDown() override
    {
        // The flag outlives a single test, so it is cleared here for the next one. The member
        // output_ is destroyed only after this, with the kit already closed.
        SetClientModeFlag(false);
        SoundKit::Close();
    }

    // Writes that many constant frames; all must fit.
    void Write(size_t frames)
    {
        const std::vector<float> samples = ConstantFrames(frames);
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but
        // continues.
        ASSERT_EQ(output_.WriteAudio(samples.data(), frames), frames);
    }

    VideoAudioOutput output_;
};

// Volume and balance are in hundredths of a decibel, so the gain is 10^(value / 2000): -2000 gives
// 0.1 and -1000 about 0.316. A positive balance lowers the left side, a negative one the right,
// and this multiplies with the volume. At -10000 the gain is exactly 0, not 0.00001; the tolerance
// in ExpectScaled is fine enough to tell them apart.
struct LevelCase {
    const char* name;
    int32_t volume;
    int32_t balance;
    double left;
    double right;
};

void PrintTo(const LevelCase& level, std::ostream* out)
{
    *out << level.name;
}

// The base already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class VideoAudioLevels : public VideoAudioOutputTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(VideoAudioLevels, MixesAtTheGainOfTheVolumeAndBalance)
{
    const LevelCase& level = GetParam();
    output_.SetVolume(level.volume);
    output_.SetBalance(level.balance);
    Write(kBlock);
    output_.Play();
    ExpectScaled(MixFrames(kBlock), level.left, level.right);
}

INSTANTIATE_TEST_SUITE_P(Levels, VideoAudioLevels,
    testing::Values(LevelCase{"Full", 0, 0, 1.0, 1.0}, LevelCase{"Minus20dB", -2000, 0, 0.1, 0.1},
        LevelCase{"Minus40dB", -4000, 0, 0.01, 0.01}, LevelCase{"Minus10dB", -1000, 0, 0.316227766, 0.316227766},
        LevelCase{"Silent", -10000, 0, 0.0, 0.0}, LevelCase{"BelowSilentIsClamped", -30000, 0, 0.0, 0.0},
        LevelCase{"AboveFullIsClamped", 3000, 0, 1.0, 1.0},
        LevelCase{"BalanceRightLowersLeft", 0, 2000, 0.1, 1.0},
        LevelCase{"BalanceLeftLowersRight", 0, -2000, 1.0, 0.1},
        LevelCase{"BalanceAndVolumeMultiply", -2000, -4000, 0.1, 0.001},
        LevelCase{"FullRightSilencesLeft", -2000, 10000, 0.0, 0.1},
        LevelCase{"BalanceBeyondIsClamped", 0, -25000, 1.0, 0.0}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST_F(VideoAudioOutputTest, KeepsTheClampedLevels)
{
    // The volume is kept within -10000 to 0, the balance within -10000 to 10000.
    output_.SetVolume(-12000);
    output_.SetBalance(12000);
    EXPECT_EQ(output_.GetVolume(), -10000);
    EXPECT_EQ(output_.GetBalance(), 10000);
    output_.SetVolume(1);
    output_.SetBalance(-10001);
    EXPECT_EQ(output_.GetVolume(), 0);
    EXPECT_EQ(output_.GetBalance(), -10000);
}

TEST_F(VideoAudioOutputTest, AVolumeChangeIsHeardOnTheBufferedSound)
{
    // Both blocks are buffered before the volume changes, so the second can only come out quieter
    // if the gain is applied while mixing.
    Write(2 * kBlock);
    output_.Play();
    ExpectScaled(MixFrames(kBlock), 1.0, 1.0);
    output_.SetVolume(-2000);
    ExpectScaled(MixFrames(kBlock), 0.1, 0.1);
}

TEST_F(VideoAudioOutputTest, ALoadPlaysTheStoredVolumeOrFullInClientMode)
{
    const struct {
        bool clientMode;
        double gain;
    } cases[] = {{false, 0.1}, {true, 1.0}};
    for (const auto& load : cases) {
        SCOPED_TRACE(load.clientMode ? "client mode" : "not client mode");
        SetClientModeFlag(load.clientMode);
        output_.SetVolume(-2000);
        output_.ApplyLoadVolume();
        // The stored volume stays at -2000 even when client mode plays at full gain.
        EXPECT_EQ(output_.GetVolume(), -2000);
        // Each pass mixes exactly the block it wrote, leaving nothing at the old gain for the next
        // pass.
        Write(kBlock);
        output_.Play();
        ExpectScaled(MixFrames(kBlock), load.gain, load.gain);
    }
}

TEST_F(VideoAudioOutputTest, TakesOnlyWhatFitsAndMoreOnceTheMixDrains)
{
    // The buffer holds half a second. Offering one block more must return just the capacity, and a
    // full buffer takes 0 frames.
    const size_t capacity = kTestMixRate / 2;
    const std::vector<float> samples = ConstantFrames(capacity + kBlock);
    EXPECT_EQ(output_.WriteAudio(samples.data(), capacity + kBlock), capacity);
    EXPECT_EQ(output_.WriteAudio(samples.data(), kBlock), 0u);
    // A paused voice holds what it has.
    const MixedFrames paused = MixFrames(kBlock);
    EXPECT_EQ(paused.Peak(0, 0, kBlock), 0.0);
    EXPECT_EQ(output_.GetBufferedFrames(), capacity);
    EXPECT_EQ(output_.WriteAudio(samples.data(), kBlock), 0u);

    output_.Play();
    ExpectScaled(MixFrames(kBlock), 1.0, 1.0);
    // A whole buffer is offered, but only the one block that was mixed has made room.
    EXPECT_EQ(output_.WriteAudio(samples.data(), capacity), kBlock);
}

TEST_F(VideoAudioOutputTest, ARestartDropsTheBufferAndSetsTheClock)
{
    double seconds = -1;
    // There is no clock reading before any sound has been mixed.
    EXPECT_FALSE(output_.GetClockSeconds(seconds));
    output_.Play();
    Write(4 * kBlock);
    MixFrames(kBlock);
    ASSERT_TRUE(output_.GetClockSeconds(seconds));
    EXPECT_NEAR(seconds, 0.01, 1e-9);

    // Empties the buffer and withdraws the clock until new sound is mixed. The voice keeps
    // playing, so no second Play is needed.
    output_.RestartAudio(3.0);
    EXPECT_EQ(output_.GetBufferedFrames(), 0u);
    EXPECT_FALSE(output_.GetClockSeconds(seconds));
    EXPECT_EQ(MixFrames(kBlock).Peak(0, 0, kBlock), 0.0);

    Write(4 * kBlock);
    ExpectScaled(MixFrames(2 * kBlock), 1.0, 1.0);
    ASSERT_TRUE(output_.GetClockSeconds(seconds));
    // Two blocks of 0.01 s each after the restart point of 3.0.
    EXPECT_NEAR(seconds, 3.02, 1e-9);
}

TEST_F(VideoAudioOutputTest, StopSilencesAndDropsWhatWasBuffered)
{
    Write(4 * kBlock);
    output_.Play();
    ExpectScaled(MixFrames(kBlock), 1.0, 1.0);
    output_.Stop();
    EXPECT_EQ(output_.GetBufferedFrames(), 0u);
    EXPECT_EQ(MixFrames(kBlock).Peak(0, 0, kBlock), 0.0);
    output_.Play();
    // Playing again must not bring back the three blocks dropped by Stop.
    EXPECT_EQ(MixFrames(kBlock).Peak(0, 0, kBlock), 0.0);
    Write(kBlock);
    ExpectScaled(MixFrames(kBlock), 1.0, 1.0);
}

TEST_F(VideoAudioOutputTest, PauseHoldsTheSoundForLater)
{
    Write(2 * kBlock);
    output_.Play();
    ExpectScaled(MixFrames(kBlock), 1.0, 1.0);
    output_.Pause();
    EXPECT_EQ(MixFrames(kBlock).Peak(1, 0, kBlock), 0.0);
    // Of the two blocks written, the unplayed one must survive the pause, unlike after Stop.
    EXPECT_EQ(output_.GetBufferedFrames(), kBlock);
    output_.Play();
    ExpectScaled(MixFrames(kBlock), 1.0, 1.0);
}

TEST_F(VideoAudioOutputTest, WithoutAVoiceTheSinkDropsEverything)
{
    // A full second is twice the buffer, so having all of it accepted shows that no buffer limit
    // applies.
    const std::vector<float> samples = ConstantFrames(kTestMixRate);
    // The kit closed under a playing video: nothing is held back.
    output_.Play();
    // TearDown closes the kit again, so a second Close has to be harmless.
    SoundKit::Close();
    EXPECT_EQ(output_.WriteAudio(samples.data(), kTestMixRate), static_cast<size_t>(kTestMixRate));
    EXPECT_EQ(output_.WriteAudio(samples.data(), kTestMixRate), static_cast<size_t>(kTestMixRate));

    VideoAudioOutput unopened;
    EXPECT_FALSE(unopened.Open());
    EXPECT_FALSE(unopened.IsOpen());
    EXPECT_EQ(unopened.WriteAudio(samples.data(), kTestMixRate), static_cast<size_t>(kTestMixRate));
}

TEST_F(VideoAudioOutputTest, GivesItsVoiceBackWhenItGoes)
{
    // The fixture's own output_ already holds one voice, so these take all the others.
    std::vector<VideoAudioOutput> outputs(SoundKit::kMaxVoices - 1);
    for (VideoAudioOutput& output : outputs)
        ASSERT_TRUE(output.Open());
    VideoAudioOutput oneTooMany;
    EXPECT_FALSE(oneTooMany.Open());
    // Destroying one output must release its voice, after which the Open that failed can be
    // retried.
    outputs.pop_back();
    EXPECT_TRUE(oneTooMany.Open());
}

} // namespace
