// The null output on its own real-time clock: what a machine without a sound
// device (or TUVIK_AUDIO=null) plays, and tests taking the clock back.
#include "Platform/SoundKit/SoundKit.h"

#include "samples/GeneratedAudio.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace {

class ThreadedNullClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any test starts the kit, because the automatic choice of output in StartKit
        // is expected to end at the null output.
        setenv("TUVIK_AUDIO", "null", 1);
        MemoryKitFiles::Install();
    }
    void TearDown() override
    {
        // Streams are closed while the kit is still open, and the files they were opened from are
        // cleared last. Manual stepping is switched back on for the tests that follow.
        for (SoundKit::Stream* stream : streams_)
            SoundKit::CloseStream(stream);
        SoundKit::Close();
        SoundKit::SetNullOutputManual(true);
        MemoryKitFiles::Clear();
    }

    // The output and the kind of clock are chosen between Close and Init, so each start takes the
    // new settings even if a kit was already running.
    void StartKit(bool manual)
    {
        SoundKit::Close();
        SoundKit::SetOutput(SoundKit::Output::Automatic);
        SoundKit::SetNullOutputManual(manual);
        ASSERT_TRUE(SoundKit::Init(kTestMixRate, SoundKit::kMaxVoices));
        ASSERT_EQ(SoundKit::GetOutputInUse(), SoundKit::Output::Null);
    }

    // A fifth of a second of sound, playing, its end counted.
    void PlayShortSound(std::atomic<int>& ended)
    {
        SoundKit::Stream* stream =
            SoundKit::OpenStream(MemoryKitFiles::Add(WaveFile(ConstantSound(kTestMixRate, 1, kTestMixRate / 5, 1000, 1000))),
                                 SoundKit::kLoopOff);
        ASSERT_NE(stream, nullptr);
        // Recorded before the remaining steps, so TearDown closes the stream even when a later
        // assertion fails.
        streams_.push_back(stream);
        // The counter is atomic because, on the kit's own clock, the callback can run on another
        // thread than the test that reads it.
        SoundKit::SetEndCallback(stream, [](SoundKit::Stream*, void* count) { ++*static_cast<std::atomic<int>*>(count); },
                                 &ended);
        ASSERT_NE(SoundKit::PlayStream(stream, false), SoundKit::kNoVoice);
    }

    std::vector<SoundKit::Stream*> streams_;
};

TEST_F(ThreadedNullClockTest, ASoundEndsByItselfOnTheNullOutputsOwnClock)
{
    StartKit(false);
    std::atomic<int> ended{0};
    PlayShortSound(ended);
    EXPECT_TRUE(WaitUntil([&] { return ended.load() == 1; }));
    // The clock is the kit's own: a caller cannot step it as well.
    float frames[64];
    // The buffer has room for 32 frames of two samples, but the call must refuse.
    EXPECT_FALSE(SoundKit::AdvanceNullOutput(frames, 32));
}

TEST_F(ThreadedNullClockTest, SteppedByHandTheNullOutputMovesOnlyWhenAdvanced)
{
    StartKit(true);
    std::atomic<int> ended{0};
    PlayShortSound(ended);
    // A tenth of a second is half of the sound: it is audible and has not ended. The next fifth
    // brings the total to three tenths, past the end at two tenths.
    const MixedFrames first = MixFrames(kTestMixRate / 10);
    EXPECT_GT(first.Peak(0, 0, first.Frames()), 0.0);
    EXPECT_EQ(ended.load(), 0);
    MixFrames(kTestMixRate / 5);
    EXPECT_EQ(ended.load(), 1);
}

// The sound is played only after the second start, so its counted end shows that the clock runs
// again. StartKit also calls Close itself, here on a kit that is already closed.
TEST_F(ThreadedNullClockTest, ClosingTheKitStopsTheClockAndReopeningStartsIt)
{
    StartKit(false);
    SoundKit::Close();
    StartKit(false);
    std::atomic<int> ended{0};
    PlayShortSound(ended);
    EXPECT_TRUE(WaitUntil([&] { return ended.load() == 1; }));
}

} // namespace
