// Sound systems over the kit's null output: streams opened by id over the
// engine's own streams, what the mix makes of them, and players' sound
// systems living and dying apart.
#include "Core/SoundSystem/SoundSystem.h"

#include "Common/Code/TuvikException.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/IOError.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Platform/SoundKit/SoundStreamIds.h"

#include "samples/GeneratedAudio.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Sample values as the mix reports them, as fractions of full scale: 16384 is 0.5 and 8192 is
// 0.25.
constexpr float kHalf = 16384 / 32768.0f;
constexpr float kQuarter = 8192 / 32768.0f;

// The level expected at a given frame of a ramp sound. Below frame 32768 each frame has its own
// level, so one mixed sample tells where playback stands: frame 11025 reads about 0.336.
float Ramp(int32_t frame)
{
    return static_cast<float>(frame % 32768) / 32768.0f;
}

// An engine stream over bytes the test keeps.
class SoundBytes {
public:
    explicit SoundBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes))
    {
        // The pointer is taken from the member after the move, so it refers to the storage this
        // object keeps. The vector must not be resized afterwards.
        reader_.SetBuffer(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
    }
    Stream* GetStream() { return &reader_; }

private:
    std::vector<uint8_t> bytes_;
    BufferedMemoryReader reader_;
};

class ThreadedSoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All of this comes before a test builds its first sound system, because that is what
        // starts the kit. With manual output, time passes only when a test calls MixFrames, so
        // frame counts are exact. The master volume is put back to 255 because a test may have
        // left it lower.
        setenv("TUVIK_AUDIO", "null", 1);
        SoundKit::SetNullOutputManual(true);
        SoundKit::SetMasterVolume(255);
    }

    Stream* Bytes(std::vector<uint8_t> bytes)
    {
        // Held by pointer so that the stream handed out keeps its address when the vector grows
        // with later sounds.
        sounds_.push_back(std::make_unique<SoundBytes>(std::move(bytes)));
        return sounds_.back()->GetStream();
    }
    Stream* Constant(size_t frames, int16_t value)
    {
        // A mono sound of one unchanging level, so any frame of it shows the gain applied. The
        // lengths expected below follow from 44100 frames a second: 4410 frames are 100 ms.
        return Bytes(WaveFile(ConstantSound(kTestMixRate, 1, frames, value, value)));
    }
    Stream* RampOf(size_t frames) { return Bytes(WaveFile(RampSound(kTestMixRate, 1, frames))); }

    // Declared first: the streams outlive the sound systems that read them.
    std::vector<std::unique_ptr<SoundBytes>> sounds_;
};

TEST_F(ThreadedSoundSystemTest, TheFirstSoundSystemStartsTheKitAndTheLastClosesIt)
{
    EXPECT_EQ(SoundSystem::GetInstanceCount(), 0);
    auto first = std::make_unique<SoundSystem>();
    EXPECT_TRUE(SoundKit::IsInitialised());
    EXPECT_EQ(SoundKit::GetOutputInUse(), SoundKit::Output::Null);
    auto second = std::make_unique<SoundSystem>();
    EXPECT_EQ(SoundSystem::GetInstanceCount(), 2);
    first.reset();
    // One sound system is still alive, so the kit must stay up until the count drops to zero.
    EXPECT_TRUE(SoundKit::IsInitialised());
    second.reset();
    EXPECT_FALSE(SoundKit::IsInitialised());
    EXPECT_EQ(SoundSystem::GetInstanceCount(), 0);
}

TEST_F(ThreadedSoundSystemTest, DestroyingOnePlayersSoundSystemClosesOnlyItsOwnChannels)
{
    auto first = std::make_unique<SoundSystem>();
    SoundSystem second;
    first->OpenStream(Constant(40000, 8192), 1, false, 0, 100, 0);
    second.OpenStream(Constant(40000, 16384), 2, false, 0, 100, 0);
    first->Play(1);
    second.Play(2);
    // Both channels add up in the mix. Volume 100 is 254 of 255 in the kit, so the sum is 0.75 *
    // 254 / 255, about 0.747; once the first system is gone only the 0.5 sound remains, at about
    // 0.498.
    EXPECT_NEAR(MixFrames(100).Left(50), (kQuarter + kHalf) * 254 / 255, 1e-6);
    first.reset();
    EXPECT_NEAR(MixFrames(100).Left(50), kHalf * 254 / 255, 1e-6);
    // 40000 frames last 907.03 ms, and the fraction is dropped.
    EXPECT_EQ(second.GetLengthMs(2), 907);
    // The first player's id is free again; the second still holds its own.
    SoundSystem third;
    third.OpenStream(Constant(4410, 1), 1, false, 0, 0, 0);
    EXPECT_EQ(third.GetLengthMs(1), 100);
}

TEST_F(ThreadedSoundSystemTest, ASoundSystemActsOnlyOnIdsItOpened)
{
    SoundSystem owner;
    SoundSystem other;
    owner.OpenStream(Constant(40000, 16384), 7, false, 0, 100, 0);
    // The id is open, but in the other system. Neither playing it by number nor playing everything
    // may reach it, so the mix stays silent.
    other.Play(7);
    other.PlayAll();
    EXPECT_EQ(MixFrames(100).Peak(0, 0, 100), 0);
    EXPECT_EQ(other.GetLengthMs(7), 0);
    other.CloseStream(7);
    other.CloseAll();
    EXPECT_EQ(owner.GetLengthMs(7), 907);
    owner.Play(7);
    // The owner's channel is playing by now, so any of these three calls leaking across would
    // silence it and fail the level check.
    other.SetVolumeAll(0);
    other.SetPausedAll(true);
    other.StopAll();
    EXPECT_NEAR(MixFrames(100).Left(50), kHalf * 254 / 255, 1e-6);
}

TEST_F(ThreadedSoundSystemTest, OpeningAnIdThatIsOpenLeavesTheFirstChannelAlone)
{
    SoundSystem system;
    SoundSystem other;
    system.OpenStream(Constant(44100, 1), 3, false, 0, 100, 0);
    // The second open is ignored rather than replacing the sound: the length stays at 1000 ms
    // instead of becoming 100. Another system cannot take the id either, and answers 0 for it.
    system.OpenStream(Constant(4410, 1), 3, false, 0, 100, 0);
    other.OpenStream(Constant(4410, 1), 3, false, 0, 100, 0);
    EXPECT_EQ(system.GetLengthMs(3), 1000);
    EXPECT_EQ(other.GetLengthMs(3), 0);
}

TEST_F(ThreadedSoundSystemTest, VolumeAndPanReachTheMixInTheKitsUnits)
{
    SoundSystem system;
    // Volume 50 becomes 127 of 255, and pan -100 puts everything on the left.
    system.OpenStream(Constant(40000, 16384), 1, false, 0, 50, -100);
    system.Play(1);
    MixedFrames mixed = MixFrames(100);
    EXPECT_NEAR(mixed.Left(50), kHalf * 127 / 255, 1e-6);
    EXPECT_EQ(mixed.Right(50), 0);
    system.SetVolume(1, 100);
    system.SetPan(1, 100);
    mixed = MixFrames(100);
    // The two pan extremes are not mirror images. Full left mutes the right side entirely, while
    // full right still leaves the left side 1/127 of its level, about 0.004 here.
    EXPECT_NEAR(mixed.Left(50), kHalf * 254 / 255 * 1 / 127, 1e-6);
    EXPECT_NEAR(mixed.Right(50), kHalf * 254 / 255, 1e-6);
}

TEST_F(ThreadedSoundSystemTest, VolumeAndPanSetBeforePlayAreAppliedWhenItStarts)
{
    SoundSystem system;
    system.OpenStream(Constant(40000, 16384), 1, false, 0, 100, 0);
    // Volume 20 scales to 50.8 and is cut to 50, which is the gain expected below. The values
    // given at opening, 100 and centre, must not come back when the channel starts.
    system.SetVolume(1, 20);
    system.SetPan(1, 100);
    system.Play(1);
    const MixedFrames mixed = MixFrames(100);
    EXPECT_NEAR(mixed.Right(50), kHalf * 50 / 255, 1e-6);
    EXPECT_NEAR(mixed.Left(50), kHalf * 50 / 255 / 127, 1e-6);
}

TEST_F(ThreadedSoundSystemTest, MasterVolumeIsClampedAndScalesEverything)
{
    SoundSystem system;
    // 150 is clamped to 100 and gives 254, -5 is clamped to 0, and 50 gives 127. The top reached
    // this way is 254, one below the 255 set by the fixture.
    system.SetMasterVolume(150);
    EXPECT_EQ(SoundKit::GetMasterVolume(), 254);
    system.SetMasterVolume(-5);
    EXPECT_EQ(SoundKit::GetMasterVolume(), 0);
    system.SetMasterVolume(50);
    EXPECT_EQ(SoundKit::GetMasterVolume(), 127);
    system.OpenStream(Constant(40000, 16384), 1, false, 0, 100, 0);
    system.Play(1);
    // The channel's gain and the master's multiply: 0.5 * 254/255 * 127/255 is about 0.248.
    EXPECT_NEAR(MixFrames(100).Left(50), kHalf * 254 / 255 * 127 / 255, 1e-6);
}

TEST_F(ThreadedSoundSystemTest, AnIdThatIsNotOpenAnswersNothing)
{
    SoundSystem system;
    // An unknown id reads as not ended, so a caller cannot tell it from a sound still playing by
    // this answer alone. The remaining calls only have to return without effect.
    EXPECT_FALSE(system.HasEnded(42));
    EXPECT_EQ(system.GetLengthMs(42), 0);
    system.Play(42);
    system.SetPaused(42, true);
    system.Stop(42);
    system.Seek(42, 1);
    system.SetVolume(42, 10);
    system.SetPan(42, 10);
    system.CloseStream(42);
}

TEST_F(ThreadedSoundSystemTest, TheLengthProbeAnswersWithoutPlaying)
{
    SoundSystem system;
    const int32_t probe = SoundStreamIds::Instance().Acquire();
    // 22050 frames give 500 ms. The length is known as soon as the stream is open; Play is never
    // called, so nothing may reach the mix.
    system.OpenStream(Constant(22050, 16384), probe, false, 0, 0, 0);
    EXPECT_EQ(system.GetLengthMs(probe), 500);
    system.CloseStream(probe);
    // Given back only after the close, so nobody else can acquire the number while this system
    // still has it open.
    SoundStreamIds::Instance().Release(probe);
    EXPECT_EQ(system.GetLengthMs(probe), 0);
    EXPECT_EQ(MixFrames(1000).Peak(0, 0, 1000), 0);
}

TEST_F(ThreadedSoundSystemTest, PlayStartsAtTheStartOffsetAndStopRewindsToIt)
{
    SoundSystem system;
    // The start offset is in seconds: 0.25 s is frame 11025.
    system.OpenStream(RampOf(30000), 1, false, 0.25f, 100, 0);
    system.Play(1);
    const float gain = 254.0f / 255;
    EXPECT_NEAR(MixFrames(10).Left(0), Ramp(11025) * gain, 1e-6);
    // Moves playback well past the start, so a rewind can be told from a resume: resuming would
    // continue at frame 11025 + 10 + 1000 = 12035.
    MixFrames(1000);
    system.Stop(1);
    EXPECT_EQ(MixFrames(100).Peak(0, 0, 100), 0);
    system.Play(1);
    EXPECT_NEAR(MixFrames(10).Left(0), Ramp(11025) * gain, 1e-6);
}

TEST_F(ThreadedSoundSystemTest, SeekActsOnlyOnAPlayingChannelAndAddsNoOffset)
{
    SoundSystem system;
    system.OpenStream(RampOf(30000), 1, false, 0.25f, 100, 0);
    // Not playing yet, so this is dropped. Had it counted, the first frame mixed would be 22050
    // instead of 11025.
    system.Seek(1, 0.5f);
    system.Play(1);
    const float gain = 254.0f / 255;
    EXPECT_NEAR(MixFrames(10).Left(0), Ramp(11025) * gain, 1e-6);
    // Positions count from the beginning of the sound, not from its start offset: 0.1 s is frame
    // 4410, not 11025 + 4410 = 15435.
    system.Seek(1, 0.1f);
    EXPECT_NEAR(MixFrames(10).Left(0), Ramp(4410) * gain, 1e-6);
}

TEST_F(ThreadedSoundSystemTest, APausedChannelHoldsItsPlaceAndPlayResumesIt)
{
    SoundSystem system;
    system.OpenStream(RampOf(30000), 1, false, 0, 100, 0);
    system.Play(1);
    MixFrames(300);
    system.SetPaused(1, true);
    // The 1000 frames mixed during the pause must not move the channel on: it resumes at frame
    // 300, where it stood.
    EXPECT_EQ(MixFrames(1000).Peak(0, 0, 1000), 0);
    system.Play(1);
    EXPECT_NEAR(MixFrames(10).Left(0), Ramp(300) * 254 / 255, 1e-6);
    system.SetPausedAll(true);
    EXPECT_EQ(MixFrames(100).Peak(0, 0, 100), 0);
    system.PlayAll();
    // Ten frames were mixed after the first resume, hence 310.
    EXPECT_NEAR(MixFrames(10).Left(0), Ramp(310) * 254 / 255, 1e-6);
}

TEST_F(ThreadedSoundSystemTest, TheEndIsToldOnceAndStaysTold)
{
    SoundSystem system;
    system.OpenStream(Constant(2000, 16384), 1, false, 0, 100, 0);
    system.Play(1);
    EXPECT_FALSE(system.HasEnded(1));
    // Leaves one of the 2000 frames unplayed, so the end must not be told yet. The next mix runs
    // past it.
    MixFrames(1999);
    EXPECT_FALSE(system.HasEnded(1));
    MixFrames(100);
    EXPECT_TRUE(system.HasEnded(1));
    // After the end, neither stopping, seeking to the start nor playing again takes the answer
    // back.
    system.Stop(1);
    system.Seek(1, 0);
    system.Play(1);
    MixFrames(100);
    EXPECT_TRUE(system.HasEnded(1));
}

TEST_F(ThreadedSoundSystemTest, ALoopingStreamNeverEnds)
{
    SoundSystem system;
    system.OpenStream(Constant(500, 16384), 1, true, 0, 100, 0);
    system.Play(1);
    // 10000 frames are twenty passes over the 500-frame sound, and a gap at any seam would show up
    // as a silent frame.
    const MixedFrames mixed = MixFrames(10000);
    EXPECT_EQ(mixed.FirstSilentFrame(), mixed.Frames());
    EXPECT_FALSE(system.HasEnded(1));
}

TEST_F(ThreadedSoundSystemTest, AMalformedSoundIsRefusedAndItsIdStaysOpenWithoutAKitStream)
{
    ScopedCapturingLog log;
    SoundSystem system;
    auto bytes = WaveFile(ConstantSound(kTestMixRate, 1, 4000, 16384, 0));
    // Claims nearly 2 GiB of samples in a file that holds 4000 mono frames.
    PutLe32(bytes, WaveFileOffsets::kDataLength, 0x7FFFFFF0u);
    system.OpenStream(Bytes(bytes), 1, false, 0, 100, 0);
    system.Play(1);
    EXPECT_EQ(MixFrames(1000).Peak(0, 0, 1000), 0);
    EXPECT_EQ(system.GetLengthMs(1), 0);
    // A refused sound never started, so it does not count as ended.
    EXPECT_FALSE(system.HasEnded(1));
    bool logged = false;
    for (const auto& entry : log.Entries())
        logged = logged || entry.text.find("Sound stream 1 refused") != std::string::npos;
    EXPECT_TRUE(logged);
    // The id is still the caller's to close, and then free.
    system.CloseStream(1);
    system.OpenStream(Constant(4410, 1), 1, false, 0, 100, 0);
    EXPECT_EQ(system.GetLengthMs(1), 100);
}

// Hands out at most a few bytes a read, as a network stream may.
class DribblingStream : public Stream {
public:
    explicit DribblingStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        // The smallest of the request, seven bytes and what is left; at the end of the data that
        // is 0.
        const auto n = static_cast<int32_t>(std::min<size_t>({static_cast<size_t>(count), 7, bytes_.size() - at_}));
        std::copy_n(bytes_.begin() + static_cast<ptrdiff_t>(at_), n, static_cast<uint8_t*>(buffer));
        at_ += static_cast<size_t>(n);
        return n;
    }
    int32_t Seek(int32_t origin, int32_t offset) override
    {
        // Any origin other than start or current counts from the end. The sum is done in 64 bits
        // so it cannot overflow, and a target outside the data returns -1 and leaves the position
        // alone. Landing exactly on the end is allowed.
        const int64_t base = origin == kSeekFromStart ? 0 : origin == kSeekFromCurrent ? static_cast<int64_t>(at_)
                                                                                        : static_cast<int64_t>(bytes_.size());
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(bytes_.size()))
            return -1;
        at_ = static_cast<size_t>(target);
        return 0;
    }
    int32_t Tell() override { return static_cast<int32_t>(at_); }
    void Close() override {}
    bool IsOpen() const override { return true; }

private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

TEST_F(ThreadedSoundSystemTest, ShortReadsOfTheEngineStreamStillGiveEverySample)
{
    // Declared before the system and so destroyed after it, since the system reads from it.
    DribblingStream stream(WaveFile(RampSound(kTestMixRate, 1, 3000)));
    SoundSystem system;
    system.OpenStream(&stream, 1, false, 0, 100, 0);
    system.Play(1);
    const MixedFrames mixed = MixFrames(3000);
    // Every frame is compared, so a byte lost or repeated between two short reads would shift the
    // ramp and fail at that frame.
    for (int32_t frame = 0; frame < 3000; ++frame)
        ASSERT_NEAR(mixed.Left(static_cast<size_t>(frame)), Ramp(frame) * 254 / 255, 1e-6) << frame;
    system.CloseStream(1);
}

// Answers nothing to a request of more than 9,999 bytes, as the media
// stream does.
class SmallRequestStream : public DribblingStream {
public:
    using DribblingStream::DribblingStream;
    int32_t Read(void* buffer, int32_t count) override
    {
        // A request that is too large gets 0 bytes, not a shortened read. Smaller ones still yield
        // at most seven bytes at a time.
        return count > 9999 ? 0 : DribblingStream::Read(buffer, count);
    }
};

TEST_F(ThreadedSoundSystemTest, SoundsPlayFromStreamsThatTakeOnlySmallRequests)
{
    const PcmSound sine = SineSound(kTestMixRate, 2, 44100, 441, 0.5);
    SmallRequestStream wave(WaveFile(sine));
    SmallRequestStream vorbis(VorbisFile(sine));
    SmallRequestStream mp3(Mp3File(sine));
    SoundSystem system;
    system.OpenStream(&wave, 1, false, 0, 100, 0);
    system.OpenStream(&vorbis, 2, false, 0, 100, 0);
    system.OpenStream(&mp3, 3, false, 0, 100, 0);
    for (int32_t id = 1; id <= 3; ++id) {
        EXPECT_NEAR(system.GetLengthMs(id), 1000, 2) << id;
        system.Play(id);
        const MixedFrames mixed = MixFrames(30000);
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, or 0.352 after the
        // gain. The first 2000 frames are left out, and the tolerance leaves room for the lossy
        // formats.
        EXPECT_NEAR(mixed.Rms(0, 2000, 30000), 0.5 / std::sqrt(2.0) * 254 / 255, 0.02) << id;
        // Silences this channel so that the next format is measured alone.
        system.Stop(id);
    }
}

// Cannot tell where it ends, as a download still arriving cannot: the MPEG
// decoder then takes it for a stream it cannot move back in.
class ArrivingStream : public DribblingStream {
public:
    using DribblingStream::DribblingStream;
    int32_t Seek(int32_t origin, int32_t offset) override
    {
        // Only seeks from the end fail; those from the start or the current position still work.
        return origin == kSeekFromEnd ? -1 : DribblingStream::Seek(origin, offset);
    }
};

// Opened at its start, such a stream is never asked to go back there: its
// decoder may already have read past it by the time the channel is open.
TEST_F(ThreadedSoundSystemTest, AStreamThatCannotTellItsEndPlaysFromItsStart)
{
    ArrivingStream stream(Mp3File(SineSound(kTestMixRate, 1, kTestMixRate, 441, 0.5)));
    SoundSystem system;
    system.OpenStream(&stream, 1, false, 0, 100, 0);
    system.Play(1);
    const MixedFrames mixed = MixFrames(kTestMixRate / 2);
    EXPECT_NEAR(mixed.Rms(0, 2000, kTestMixRate / 2), 0.5 / std::sqrt(2.0) * 254 / 255, 0.02);
    // Only half of the one-second sound has been mixed.
    EXPECT_FALSE(system.HasEnded(1));
    system.CloseStream(1);
}

// Stops handing out bytes past a point until the test lets it go: a read
// its channel cannot release.
class HeldStream : public DribblingStream {
public:
    HeldStream(std::vector<uint8_t> bytes, size_t holdAt) : DribblingStream(std::move(bytes)), holdAt_(holdAt) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        // Tested before reading, so a read that begins below the hold may still cross it by a few
        // bytes; the next one blocks.
        if (static_cast<size_t>(Tell()) >= holdAt_) {
            std::unique_lock lock(lock_);
            held_ = true;
            changed_.notify_all();
            // Waiting on the flag rather than the bare signal lets reads after the release pass
            // straight through and ignores spurious wake-ups.
            changed_.wait(lock, [&] { return released_; });
        }
        return DribblingStream::Read(buffer, count);
    }
    void WaitUntilHeld()
    {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [&] { return held_; });
    }
    void Release()
    {
        std::lock_guard lock(lock_);
        released_ = true;
        // The reader and the test wait on the same condition variable for different flags, so each
        // change wakes all waiters and each checks its own.
        changed_.notify_all();
    }

private:
    const size_t holdAt_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// Hands out deadlines already due, counting them: a close then waits for
// nothing, and says how many stop bounds it took.
class DueDeadlines : public StopDeadlines {
public:
    TimePoint Take() override
    {
        ++taken;
        // Already past when the caller comes to wait on it, so the wait gives up at once.
        return std::chrono::steady_clock::now();
    }
    std::atomic<int32_t> taken{0};
};

bool Logged(const ScopedCapturingLog& log, const std::string& text)
{
    const auto entries = log.Entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ScopedCapturingLog::Entry& entry) { return entry.text.find(text) != std::string::npos; });
}

// The kit's close and the wait for the read both wait for the decoding
// thread stuck in that read: together they take one stop bound, not two.
TEST_F(ThreadedSoundSystemTest, ClosingAChannelWhoseReadCannotBeReleasedTakesOneStopBound)
{
    // The decoder's ring wants more than the bytes before the hold.
    HeldStream stream(WaveFile(ConstantSound(kTestMixRate, 1, 40000, 1000, 1000)), WaveFileOffsets::kData + 20000);
    // Compared with at the end instead of zero, so decoders already running do not matter.
    const int32_t decodersBefore = SoundKit::GetRunningDecoderCount();
    const auto deadlines = std::make_shared<DueDeadlines>();
    {
        // The system dies at the end of this block while the decoding thread may still be inside
        // the stream. The stream is therefore declared outside, and the test waits for the decoder
        // count to fall before leaving.
        ScopedCapturingLog log;
        SoundSystem system(deadlines);
        system.OpenStream(&stream, 1, false, 0, 100, 0);
        // Closing earlier could find the decoder free to stop, and neither log message would be
        // certain.
        stream.WaitUntilHeld();
        // The read is held until after the close: both waits end at the
        // deadline, the decoder left to end on its own.
        system.CloseStream(1);
        EXPECT_EQ(deadlines->taken, 1) << "the close takes a stop bound for each wait";
        EXPECT_TRUE(Logged(log, "did not stop in time"));
        EXPECT_TRUE(Logged(log, "still being read"));
        // Without this the blocked read would never return and the decoder count would never fall
        // back.
        stream.Release();
    }
    // Let go, the decoding thread ends by itself.
    EXPECT_TRUE(WaitUntil([&] { return SoundKit::GetRunningDecoderCount() == decodersBefore; }));
}

// Fails every read with the IO library's exception once armed.
class FailingStream : public DribblingStream {
public:
    using DribblingStream::DribblingStream;
    int32_t Read(void* buffer, int32_t count) override
    {
        if (failing)
            throw CIOException();
        return DribblingStream::Read(buffer, count);
    }
    std::atomic<bool> failing{false};
};

TEST_F(ThreadedSoundSystemTest, AStreamThatThrowsEndsItsSoundAndNothingElse)
{
    FailingStream stream(WaveFile(ConstantSound(kTestMixRate, 1, 40000, 16384, 0)));
    SoundSystem system;
    system.OpenStream(&stream, 1, false, 0, 100, 0);
    system.OpenStream(Constant(40000, 8192), 2, false, 0, 100, 0);
    // Armed only after both opens, so the failure comes while sound is being decoded, not while it
    // is being opened. The flag is atomic because the reads may happen on the decoding thread.
    stream.failing = true;
    system.PlayAll();
    const MixedFrames mixed = MixFrames(30000);
    // Only 30000 of the 40000 frames were mixed, so the end can only come from the failed read.
    EXPECT_TRUE(system.HasEnded(1));
    // Checked late, when samples decoded before the failure have run out. Only the second sound is
    // left, at 0.25 * 254 / 255.
    EXPECT_NEAR(mixed.Left(29000), kQuarter * 254 / 255, 1e-6);
    system.CloseAll();
}

} // namespace
