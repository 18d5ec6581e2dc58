// Vorbis and MPEG audio made by the test encoders, decoded by the kit and
// heard through the null output.
#include "Platform/SoundKit/SoundKit.h"

#include "samples/GeneratedAudio.h"
#include "tests/support/NullOutputKitTest.h"
#include "tests/support/NullOutputMix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kAmplitude = 0.5;
// A sine's RMS is its amplitude over the square root of two.
const double kSineRms = kAmplitude / std::sqrt(2.0);

// One codec under test: the name labels its test instances and failure messages, and encode turns
// raw samples into the bytes of a whole file.
struct Codec {
    const char* name;
    std::function<std::vector<uint8_t>(const PcmSound&)> encode;
};

// GoogleTest finds this by argument lookup and prints the codec's name in a failure instead of the
// bytes of the struct.
void PrintTo(const Codec& codec, std::ostream* out)
{
    *out << codec.name;
}

class ThreadedSoundKitFormatTest : public NullOutputKitTest, public ::testing::WithParamInterface<Codec> {
protected:
    SoundKit::Stream* Open(const PcmSound& sound, uint32_t mode = SoundKit::kLoopOff)
    {
        return OpenBytes(GetParam().encode(sound), mode);
    }
};

TEST_P(ThreadedSoundKitFormatTest, ASineIsHeardAtItsLevelForItsLengthThenEndsOnce)
{
    std::atomic<int> ends{0};
    SoundKit::Stream* stream = Open(SineSound(kTestMixRate, 2, 44100, 441, kAmplitude));
    ASSERT_NE(stream, nullptr);
    // 44100 frames at 44100 Hz make 1000 ms; the 2 ms leave room for a codec that rounds the
    // length to its own blocks.
    EXPECT_NEAR(SoundKit::GetStreamLengthMs(stream), 1000, 2);
    SoundKit::SetEndCallback(stream, CountEnd, &ends);
    ASSERT_NE(SoundKit::PlayStream(stream, false), SoundKit::kNoVoice);
    const MixedFrames mixed = MixFrames(60000);
    // The window stays clear of the start and the end, so only the steady sine is measured: about
    // 0.354 on each side.
    EXPECT_NEAR(mixed.Rms(0, 2000, 40000), kSineRms, 0.02);
    EXPECT_NEAR(mixed.Rms(1, 2000, 40000), kSineRms, 0.02);
    // The sound is 44100 frames long, so 1900 frames are allowed for padding before silence is
    // demanded.
    EXPECT_EQ(mixed.Peak(0, 46000, 60000), 0) << "silent after its end";
    EXPECT_GT(mixed.Rms(0, 43000, 44000), 0.2) << "still playing near its end";
    EXPECT_EQ(ends, 1);
}

TEST_P(ThreadedSoundKitFormatTest, AMonoSoundAtAnotherRateIsHeardOnBothSides)
{
    // One second at 22050 Hz becomes 44100 output frames, so the window up to 30000 lies inside
    // the sound.
    SoundKit::Stream* stream = Open(SineSound(22050, 1, 22050, 441, kAmplitude));
    ASSERT_NE(stream, nullptr);
    EXPECT_NEAR(SoundKit::GetStreamLengthMs(stream), 1000, 2);
    SoundKit::PlayStream(stream, false);
    const MixedFrames mixed = MixFrames(30000);
    EXPECT_NEAR(mixed.Rms(0, 2000, 30000), kSineRms, 0.02);
    EXPECT_NEAR(mixed.Rms(1, 2000, 30000), kSineRms, 0.02);
}

TEST_P(ThreadedSoundKitFormatTest, VolumeAndPanScaleTheDecodedSound)
{
    SoundKit::Stream* stream = Open(SineSound(kTestMixRate, 2, 44100, 441, kAmplitude));
    ASSERT_NE(stream, nullptr);
    // Started paused, so that volume and pan are in place before the first frame is mixed.
    const int32_t voice = SoundKit::PlayStream(stream, true);
    SoundKit::SetVolume(voice, 51);
    SoundKit::SetPan(voice, 0);
    SoundKit::SetPaused(voice, false);
    const MixedFrames mixed = MixFrames(20000);
    // 51 / 255 is 0.2, which gives an RMS of about 0.071 on the left; pan 0 leaves the right side
    // exactly silent.
    EXPECT_NEAR(mixed.Rms(0, 2000, 20000), kSineRms * 0.2, 0.005);
    EXPECT_EQ(mixed.Peak(1, 0, 20000), 0);
}

TEST_P(ThreadedSoundKitFormatTest, SetTimeJumpsIntoTheSound)
{
    // Silence for half a second, then the sine.
    PcmSound sound = ConstantSound(kTestMixRate, 2, 22050, 0, 0);
    const PcmSound sine = SineSound(kTestMixRate, 2, 22050, 441, kAmplitude);
    sound.samples.insert(sound.samples.end(), sine.samples.begin(), sine.samples.end());
    SoundKit::Stream* stream = Open(sound);
    ASSERT_NE(stream, nullptr);
    // 600 ms is frame 26460, already 4410 frames into the sine. Had the jump been ignored, the
    // 10000 frames mixed below would all fall in the silence.
    SoundKit::SetStreamTime(stream, 600);
    SoundKit::PlayStream(stream, false);
    const MixedFrames mixed = MixFrames(10000);
    EXPECT_NEAR(mixed.Rms(0, 500, 10000), kSineRms, 0.03);
}

TEST_P(ThreadedSoundKitFormatTest, ALoopingSoundGoesOnWithoutEnd)
{
    std::atomic<int> ends{0};
    SoundKit::Stream* stream = Open(SineSound(kTestMixRate, 2, 11025, 441, kAmplitude), SoundKit::kLoopNormal);
    ASSERT_NE(stream, nullptr);
    SoundKit::SetEndCallback(stream, CountEnd, &ends);
    SoundKit::PlayStream(stream, false);
    const MixedFrames mixed = MixFrames(60000);
    // The sound is 11025 frames long, so this window opens after four full passes and spans the
    // seam at frame 55125.
    EXPECT_NEAR(mixed.Rms(0, 50000, 60000), kSineRms, 0.03);
    EXPECT_EQ(ends, 0);
}

TEST_P(ThreadedSoundKitFormatTest, ACutFileEndsWithoutCrashing)
{
    std::vector<uint8_t> bytes = GetParam().encode(SineSound(kTestMixRate, 2, 44100, 441, kAmplitude));
    bytes.resize(bytes.size() / 2);
    std::atomic<int> ends{0};
    SoundKit::Stream* stream = SoundKit::OpenStream(MemoryKitFiles::Add(bytes), SoundKit::kLoopOff);
    // Both outcomes are allowed for half a file: a refusal here, or a stream that still reports
    // its end exactly once.
    if (!stream)
        return; // refused at open: as good as ending
    Keep(stream);
    SoundKit::SetEndCallback(stream, CountEnd, &ends);
    SoundKit::PlayStream(stream, false);
    MixFrames(60000);
    EXPECT_EQ(ends, 1);
}

// The last argument names the instances; GoogleTest accepts only letters, digits and underscores
// there, which binds the codec names too.
INSTANTIATE_TEST_SUITE_P(Codecs, ThreadedSoundKitFormatTest,
                         ::testing::Values(Codec{"Vorbis", [](const PcmSound& s) { return VorbisFile(s); }},
                                           Codec{"Mp3", [](const PcmSound& s) { return Mp3File(s); }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
