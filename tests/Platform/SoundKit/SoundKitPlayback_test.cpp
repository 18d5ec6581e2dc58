// The kit's streams played through the null output: what the mixer makes of
// volume, pan, master volume, looping, jumps, pauses and ends.
#include "Platform/SoundKit/SoundKit.h"

#include "samples/GeneratedAudio.h"
#include "tests/support/NullOutputKitTest.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

// 16-bit samples reach the mix divided by 32768, so 16384 is heard as 0.5 and 8192 as 0.25. Both
// are exact in a float.
constexpr float kHalf = 16384 / 32768.0f;
constexpr float kQuarter = 8192 / 32768.0f;

class ThreadedSoundKitTest : public NullOutputKitTest {
protected:
    SoundKit::Stream* Open(std::vector<uint8_t> bytes, uint32_t mode = SoundKit::kLoopOff)
    {
        return OpenBytes(std::move(bytes), mode);
    }

    // Starts the stream at once and checks that it got a voice. The check is an EXPECT because
    // GoogleTest's ASSERT macros can't be used in a function that returns a value.
    int32_t Play(SoundKit::Stream* stream)
    {
        const int32_t voice = SoundKit::PlayStream(stream, false);
        EXPECT_NE(voice, SoundKit::kNoVoice);
        return voice;
    }
};

TEST_F(ThreadedSoundKitTest, AWaveSoundIsMixedSampleForSample)
{
    // 3000 of the 4000 frames are mixed, so the end of the sound stays out of the comparison. The
    // two sides differ in size and sign, which would show swapped channels.
    Play(Open(WaveFile(ConstantSound(kTestMixRate, 2, 4000, 16384, -8192))));
    const MixedFrames mixed = MixFrames(3000);
    for (size_t frame = 0; frame < mixed.Frames(); ++frame) {
        ASSERT_FLOAT_EQ(mixed.Left(frame), kHalf) << frame;
        ASSERT_FLOAT_EQ(mixed.Right(frame), -kQuarter) << frame;
    }
}

// The three settings run from 0 to 255; left and right are the factors expected on each side of
// the mix.
struct GainCase {
    int32_t volume;
    int32_t pan;
    int32_t master;
    float left;
    float right;
};

void PrintTo(const GainCase& gains, std::ostream* out)
{
    *out << "volume " << gains.volume << ", pan " << gains.pan << ", master " << gains.master;
}

class ThreadedSoundKitGainTest : public ThreadedSoundKitTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(ThreadedSoundKitGainTest, VolumePanAndMasterScaleTheSides)
{
    const GainCase& gains = GetParam();
    // Started paused, so the first mixed frame already has all three settings.
    const int32_t voice = SoundKit::PlayStream(Open(WaveFile(ConstantSound(kTestMixRate, 1, 4000, 16384, 0))), true);
    SoundKit::SetVolume(voice, gains.volume);
    SoundKit::SetPan(voice, gains.pan);
    SoundKit::SetMasterVolume(gains.master);
    SoundKit::SetPaused(voice, false);
    const MixedFrames mixed = MixFrames(1000);
    EXPECT_NEAR(mixed.Left(500), kHalf * gains.left, 1e-6);
    EXPECT_NEAR(mixed.Right(500), kHalf * gains.right, 1e-6);
}

// Volume and master each count as n / 255 and multiply: 102 and 51 give 0.4 * 0.2 = 0.08. Pan 128
// is the middle and leaves both sides full. Moving off it lowers only the far side, so pan 64
// keeps the left at 1 and puts the right at 64 / 128 = 0.5.
INSTANTIATE_TEST_SUITE_P(Gains, ThreadedSoundKitGainTest,
                         ::testing::Values(GainCase{255, 128, 255, 1, 1}, GainCase{0, 128, 255, 0, 0},
                                           GainCase{51, 128, 255, 0.2f, 0.2f}, GainCase{255, 0, 255, 1, 0},
                                           GainCase{255, 255, 255, 0, 1}, GainCase{255, 64, 255, 1, 0.5f},
                                           GainCase{255, 128, 51, 0.2f, 0.2f}, GainCase{255, 128, 0, 0, 0},
                                           GainCase{102, 0, 51, 0.08f, 0}));

TEST_F(ThreadedSoundKitTest, VoicesAreSummedAndClipped)
{
    Play(Open(WaveFile(ConstantSound(kTestMixRate, 1, 4000, 8192, 0))));
    Play(Open(WaveFile(ConstantSound(kTestMixRate, 1, 4000, 16384, 0))));
    // 0.25 + 0.5 = 0.75 still fits. The third voice below brings the sum to 1.25, which must be
    // held at 1.0. Only 200 frames are mixed in all, so no 4000-frame voice ends in between.
    EXPECT_FLOAT_EQ(MixFrames(100).Left(50), kQuarter + kHalf);
    Play(Open(WaveFile(ConstantSound(kTestMixRate, 1, 4000, 16384, 0))));
    EXPECT_FLOAT_EQ(MixFrames(100).Left(50), 1.0f);
}

TEST_F(ThreadedSoundKitTest, AnEndedStreamIsToldOnceAndFallsSilent)
{
    std::atomic<int> ends{0};
    SoundKit::Stream* stream = Open(WaveFile(ConstantSound(kTestMixRate, 1, 3000, 16384, 0)));
    SoundKit::SetEndCallback(stream, CountEnd, &ends);
    const int32_t voice = Play(stream);
    const MixedFrames mixed = MixFrames(5000);
    // Frames 0 to 2999 carry sound, so the first silent one is 3000; the next check makes sure the
    // last real frame is at full level.
    EXPECT_EQ(mixed.FirstSilentFrame(), 3000u);
    EXPECT_FLOAT_EQ(mixed.Left(2999), kHalf);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(SoundKit::IsPlaying(voice));
    // Mixing on past the end would show a callback that fires again for each later block.
    MixFrames(5000);
    EXPECT_EQ(ends, 1);
}

TEST_F(ThreadedSoundKitTest, ALoopingStreamStartsOverAndNeverEnds)
{
    std::atomic<int> ends{0};
    // In a ramp the sample value is the frame's own number, so every mixed frame tells which place
    // in the sound it came from.
    SoundKit::Stream* stream = Open(WaveFile(RampSound(kTestMixRate, 1, 1000)), SoundKit::kLoopNormal);
    SoundKit::SetEndCallback(stream, CountEnd, &ends);
    Play(stream);
    const MixedFrames mixed = MixFrames(5500);
    // 5500 frames make five and a half passes. One frame lost or doubled at a seam would shift all
    // that follow and fail here.
    for (size_t frame = 0; frame < mixed.Frames(); ++frame)
        ASSERT_FLOAT_EQ(mixed.Left(frame), static_cast<float>(frame % 1000) / 32768.0f) << frame;
    EXPECT_EQ(ends, 0);
}

TEST_F(ThreadedSoundKitTest, SetTimeMovesWherePlayingGoesOn)
{
    SoundKit::Stream* stream = Open(WaveFile(RampSound(kTestMixRate, 1, 30000)));
    // 500 ms at 44100 Hz is frame 22050, which the ramp holds as the value 22050.
    SoundKit::SetStreamTime(stream, 500);
    Play(stream);
    EXPECT_FLOAT_EQ(MixFrames(10).Left(0), 22050 / 32768.0f);
    MixFrames(1000);
    // A jump back while the voice is playing: 100 ms is frame 4410. The very next mixed frame must
    // come from there, so nothing decoded ahead from the old place may still be heard.
    SoundKit::SetStreamTime(stream, 100);
    EXPECT_FLOAT_EQ(MixFrames(10).Left(0), 4410 / 32768.0f);
}

TEST_F(ThreadedSoundKitTest, AStreamOpenedAtATimeBeginsThere)
{
    std::string whyNot;
    // The last argument is the starting time in milliseconds, so playing begins at frame 22050
    // without a call to SetStreamTime.
    SoundKit::Stream* stream = SoundKit::OpenStream(MemoryKitFiles::Add(WaveFile(RampSound(kTestMixRate, 1, 30000))),
                                                    SoundKit::kLoopOff, &whyNot, 500);
    ASSERT_NE(stream, nullptr) << whyNot;
    Keep(stream);
    Play(stream);
    EXPECT_FLOAT_EQ(MixFrames(10).Left(0), 22050 / 32768.0f);
}

TEST_F(ThreadedSoundKitTest, APausedVoiceHoldsItsPlace)
{
    const int32_t voice = Play(Open(WaveFile(RampSound(kTestMixRate, 1, 30000))));
    // Uses up frames 0 to 99, so after the pause the voice has to go on with frame 100.
    MixFrames(100);
    SoundKit::SetPaused(voice, true);
    EXPECT_TRUE(SoundKit::GetPaused(voice));
    // 2000 frames of output pass in silence; a voice that kept moving while paused would resume
    // near frame 2100.
    const MixedFrames paused = MixFrames(2000);
    EXPECT_EQ(paused.Peak(0, 0, paused.Frames()), 0);
    SoundKit::SetPaused(voice, false);
    EXPECT_FLOAT_EQ(MixFrames(10).Left(0), 100 / 32768.0f);
}

TEST_F(ThreadedSoundKitTest, AStoppedVoiceIsGoneAndItsHandleReachesNoLaterVoice)
{
    SoundKit::Stream* first = Open(WaveFile(ConstantSound(kTestMixRate, 1, 30000, 16384, 0)));
    const int32_t old = Play(first);
    EXPECT_TRUE(SoundKit::StopVoice(old));
    EXPECT_FALSE(SoundKit::IsPlaying(old));
    // The next stream takes the freed voice; the old handle must not reach it.
    const int32_t next = Play(Open(WaveFile(ConstantSound(kTestMixRate, 1, 30000, 8192, 0))));
    EXPECT_NE(next, old);
    // The old handle is refused by both calls. The new voice is then heard at its full quarter
    // level, which shows that neither the volume of 0 nor the stop reached it.
    EXPECT_FALSE(SoundKit::SetVolume(old, 0));
    EXPECT_FALSE(SoundKit::StopVoice(old));
    EXPECT_FLOAT_EQ(MixFrames(10).Left(5), kQuarter);
}

TEST_F(ThreadedSoundKitTest, LengthComesFromTheData)
{
    // The length is frames over the sound's own rate, not the output's: 44100 / 44100, 11025 /
    // 22050 and 2000 / 8000 seconds.
    EXPECT_EQ(SoundKit::GetStreamLengthMs(Open(WaveFile(ConstantSound(kTestMixRate, 2, 44100, 1, 1)))), 1000);
    EXPECT_EQ(SoundKit::GetStreamLengthMs(Open(WaveFile(ConstantSound(22050, 1, 11025, 1, 1)))), 500);
    EXPECT_EQ(SoundKit::GetStreamLengthMs(Open(WaveFile(ConstantSound(8000, 1, 2000, 1, 1)))), 250);
}

TEST_F(ThreadedSoundKitTest, ASoundAtAnotherRateIsResampledToTheOutput)
{
    std::atomic<int> ends{0};
    SoundKit::Stream* stream = Open(WaveFile(ConstantSound(22050, 1, 2205, 16384, 0)));
    SoundKit::SetEndCallback(stream, CountEnd, &ends);
    Play(stream);
    const MixedFrames mixed = MixFrames(8000);
    // A tenth of a second whatever the rate: 4410 output frames.
    const size_t end = mixed.FirstSilentFrame();
    EXPECT_NEAR(static_cast<double>(end), 4410, 3);
    // The last three frames before the silence are left out, where resampling may blend into the
    // end. Adding to frame rather than subtracting from end keeps the unsigned sum from wrapping
    // when end is below 3.
    for (size_t frame = 0; frame + 3 < end; ++frame)
        ASSERT_FLOAT_EQ(mixed.Left(frame), kHalf) << frame;
    EXPECT_EQ(ends, 1);
}

TEST_F(ThreadedSoundKitTest, AllVoicesTakenLeavesNoneForMore)
{
    SoundKit::Stream* stream = nullptr;
    for (int32_t voice = 0; voice < SoundKit::kMaxVoices; ++voice) {
        stream = Open(WaveFile(ConstantSound(kTestMixRate, 1, 100, 1, 0)));
        // Started paused, so no voice can end and become free again while the others are being
        // taken.
        ASSERT_NE(SoundKit::PlayStream(stream, true), SoundKit::kNoVoice) << voice;
    }
    EXPECT_EQ(SoundKit::PlayStream(Open(WaveFile(ConstantSound(kTestMixRate, 1, 100, 1, 0))), true),
              SoundKit::kNoVoice);
    // Playing a stream again takes its own voice back first.
    EXPECT_NE(SoundKit::PlayStream(stream, true), SoundKit::kNoVoice);
}

TEST_F(ThreadedSoundKitTest, DataThatIsNoSoundIsRefusedWithAReason)
{
    // Nothing at all, plain text, the bare start of an Ogg page, an MPEG frame header with too
    // little behind it, and a RIFF file without chunks. The last three begin like real sounds, so
    // knowing the first bytes is not enough to accept them.
    const std::vector<std::vector<uint8_t>> refused = {
        {},
        {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
        {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0},
        {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3, 4, 5, 6, 7, 8},
        {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
    };
    for (const auto& bytes : refused) {
        std::string whyNot;
        EXPECT_EQ(SoundKit::OpenStream(MemoryKitFiles::Add(bytes), SoundKit::kLoopOff, &whyNot), nullptr);
        EXPECT_FALSE(whyNot.empty());
    }
    std::string whyNot;
    // The address serves as a file name that was never added to the memory files, so the open
    // itself has to fail.
    static const int kNoSuchFile = 0;
    EXPECT_EQ(SoundKit::OpenStream(&kNoSuchFile, SoundKit::kLoopOff, &whyNot), nullptr);
    EXPECT_FALSE(whyNot.empty());
}

TEST_F(ThreadedSoundKitTest, AReadFailureWhileDecodingEndsTheStreamWithAnError)
{
    std::atomic<int> ends{0};
    auto bytes = WaveFile(ConstantSound(kTestMixRate, 1, 20000, 16384, 0));
    // The header reads; the data stops coming after 1000 frames.
    std::string whyNot;
    // The second argument of Add is the offset where reading begins to fail. A mono 16-bit frame
    // takes 2 bytes, so 2000 bytes of data are 1000 frames.
    SoundKit::Stream* stream = SoundKit::OpenStream(
        MemoryKitFiles::Add(std::move(bytes), WaveFileOffsets::kData + 2000), SoundKit::kLoopOff, &whyNot);
    ASSERT_NE(stream, nullptr) << whyNot;
    Keep(stream);
    SoundKit::SetEndCallback(stream, CountEnd, &ends);
    Play(stream);
    const MixedFrames mixed = MixFrames(4000);
    // What was read before the failure is still played to its last frame, and the end is reported
    // once as for a whole sound. Only the error text below tells the two apart.
    EXPECT_EQ(mixed.FirstSilentFrame(), 1000u);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(SoundKit::GetStreamError(stream).empty());
}

TEST_F(ThreadedSoundKitTest, NoEndIsToldAfterTheStreamClosed)
{
    std::atomic<int> ends{0};
    SoundKit::Stream* stream = Open(WaveFile(ConstantSound(kTestMixRate, 1, 100, 1, 0)));
    SoundKit::SetEndCallback(stream, CountEnd, &ends);
    Play(stream);
    // The test closes the stream itself, so the fixture has to let go of it first.
    ForgetAll();
    EXPECT_TRUE(SoundKit::CloseStream(stream));
    MixFrames(1000);
    EXPECT_EQ(ends, 0);
    // A second close and a question about a closed stream get plain answers, false and 0.
    EXPECT_FALSE(SoundKit::CloseStream(stream));
    EXPECT_EQ(SoundKit::GetStreamLengthMs(stream), 0);
}

TEST(ThreadedSoundKitOutputTest, TheEnvironmentForcesTheNullOutput)
{
    setenv("TUVIK_AUDIO", "null", 1);
    // Init refuses while the kit is running, as checked below, so whatever was left open is closed
    // first.
    SoundKit::Close();
    // Asks for SDL on purpose: the null output found in use below can then only come from the
    // environment variable.
    SoundKit::SetOutput(SoundKit::Output::Sdl);
    SoundKit::SetNullOutputManual(true);
    ASSERT_TRUE(SoundKit::Init(kTestMixRate, 32));
    EXPECT_EQ(SoundKit::GetOutputInUse(), SoundKit::Output::Null);
    // Four frames of two channels.
    float frames[8];
    EXPECT_TRUE(SoundKit::AdvanceNullOutput(frames, 4));
    EXPECT_FALSE(SoundKit::Init(kTestMixRate, 32)) << "already running";
    SoundKit::Close();
    EXPECT_FALSE(SoundKit::AdvanceNullOutput(frames, 4));
    // The output choice is shared by the whole process, so it is put back for the tests that run
    // after this one.
    SoundKit::SetOutput(SoundKit::Output::Automatic);
}

} // namespace

namespace {

// A file whose reads past a point block until the test opens the gate, as
// a network stream waiting for data does.
struct GatedFile {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    // A read that starts at or past this offset blocks while the gate is shut.
    size_t gateAt = 0;
    // Guards position and open, which the decoding thread and the test both touch. The test sets
    // bytes and gateAt before it opens the stream; the atomic flags can be polled without the
    // lock.
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> blocked{false};
    std::atomic<bool> released{false};
    std::atomic<bool> closed{false};
};

// The callbacks receive no pointer of the test's own, so they share this one file. Being static,
// it also outlives the test body, which matters because the decoding thread may still use it after
// CloseStream has returned.
GatedFile& Gated()
{
    static GatedFile file;
    return file;
}

bool GatedOpen(const void*, SoundKit::FileHandle* handle)
{
    *handle = 1;
    return true;
}

// The stream closes its file as it goes, on its decoding thread.
void GatedClose(SoundKit::FileHandle)
{
    Gated().closed = true;
}

// Reads from memory until a read starts at the gate. That read waits for the test, then returns 0
// bytes, which tells the decoder that the file is over. The gate is checked only at the start, so
// a read that begins before it may run past it.
int32_t GatedRead(void* buffer, int32_t size, SoundKit::FileHandle)
{
    GatedFile& file = Gated();
    std::unique_lock guard(file.lock);
    if (file.position >= file.gateAt && !file.open) {
        file.blocked = true;
        // Waiting gives up the lock, so the test can set open, and seek and tell are not held up
        // by the blocked read.
        file.opened.wait(guard, [&] { return file.open; });
        file.released = true;
        return 0;
    }
    // GatedSeek keeps position within the file, so this subtraction can't wrap; at the end of the
    // file the count is 0.
    const size_t count = std::min(static_cast<size_t>(size), file.bytes.size() - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, count);
    file.position += count;
    return static_cast<int32_t>(count);
}

int32_t GatedSeek(SoundKit::FileHandle, int32_t position, int32_t mode)
{
    GatedFile& file = Gated();
    std::lock_guard guard(file.lock);
    // Mode 0 counts from the start, 1 from the current position and the rest from the end. The sum
    // is made in 64 bits and then clamped, so a seek before the start lands on 0.
    const int64_t base = mode == 0 ? 0 : mode == 1 ? static_cast<int64_t>(file.position) : static_cast<int64_t>(file.bytes.size());
    file.position = static_cast<size_t>(std::clamp<int64_t>(base + position, 0, static_cast<int64_t>(file.bytes.size())));
    return 0;
}

int32_t GatedTell(SoundKit::FileHandle)
{
    std::lock_guard guard(Gated().lock);
    return static_cast<int32_t>(Gated().position);
}

} // namespace

TEST_F(ThreadedSoundKitTest, ClosingAStreamWhoseReadBlocksWaitsOnlySoLong)
{
    ScopedCapturingLog log;
    GatedFile& file = Gated();
    file.bytes = WaveFile(ConstantSound(kTestMixRate, 1, 40000, 16384, 0));
    // The gate lies 500 mono frames into the data, so the header can be read and the stream opens.
    file.gateAt = WaveFileOffsets::kData + 1000;
    SoundKit::SetFileCallbacks({GatedOpen, GatedClose, GatedRead, GatedSeek, GatedTell});
    static const int kName = 0;
    SoundKit::Stream* stream = SoundKit::OpenStream(&kName, SoundKit::kLoopOff);
    ASSERT_NE(stream, nullptr);
    // Closing before the decoder is truly stuck would only test an ordinary close. The read comes
    // without PlayStream, since an open stream decodes ahead on its own thread.
    ASSERT_TRUE(WaitUntil([&] { return file.blocked.load(); }));
    // Returns although the decoder is still stuck in its read.
    EXPECT_TRUE(SoundKit::CloseStream(stream));
    // Still unset, so the close came back by giving up the wait and not because the read had
    // finished.
    EXPECT_FALSE(file.released);
    bool logged = false;
    for (const auto& entry : log.Entries())
        logged = logged || entry.text.find("did not stop in time") != std::string::npos;
    EXPECT_TRUE(logged);
    {
        // Set under the lock, so the change can't fall between the reader's test of open and its
        // going to sleep, where the wake-up would be lost.
        std::lock_guard guard(file.lock);
        file.open = true;
    }
    file.opened.notify_all();
    // The decoder ends on its own, and lets its file go.
    EXPECT_TRUE(WaitUntil([&] { return file.released && file.closed; }));
}
