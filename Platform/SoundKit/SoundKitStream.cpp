/*
 * Decodes a sound on its own thread, ahead of the reader. Open builds the stream, places it and
 * starts the thread; from then on decoder_ and resampler_ are used by that thread alone, while the
 * ring and the flags are shared under lock_. workReady_ wakes the decoder, framesReady_ a waiting
 * reader and threadEnded_ a Close. A jump raises generation_, and frames decoded under an older
 * number are discarded. The end callback has a lock of its own.
 */
#include "Platform/SoundKit/SoundKitStream.h"

#include "Platform/SoundKit/DecoderChoice.h"

#include "Common/Code/QVLog.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <vector>

namespace SoundKit {
namespace {

constexpr const char16_t* kSoundKitStreamSource = u"Platform\\SoundKit\\SoundKitStream.cpp";
// About a third of a second at 44.1 kHz: room to decode ahead of the mixer.
constexpr size_t kRingFrames = 16384;
constexpr size_t kLargestChunkFrames = 2048;
constexpr size_t kSmallestChunkFrames = 64;
// A mixer that waits for decoded frames gives up after this long.
constexpr auto kLongestWaitForFrames = std::chrono::seconds(10);

std::atomic<int32_t> g_runningDecoders{0};

// Works back from output frames to source frames: 8000 Hz into 48000 Hz gives 4096 * 8000 / 48000
// = 682, while equal rates give 4096, cut to 2048.
size_t ChunkFrames(int32_t sourceRate, int32_t outputRate)
{
    // A decoded chunk, once resampled, must fit a quarter of the ring.
    const double fits = static_cast<double>(kRingFrames / 4) * sourceRate / outputRate;
    return std::clamp(static_cast<size_t>(fits), kSmallestChunkFrames, kLargestChunkFrames);
}

} // namespace

std::shared_ptr<Stream> Stream::Open(const FileCallbacks& callbacks, const void* name, uint32_t mode,
                                     int32_t outputRate, int32_t startMs, std::string& whyNot)
{
    auto file = std::make_unique<KitFile>(callbacks, name);
    if (!file->IsOpen()) {
        whyNot = "sound file does not open";
        return nullptr;
    }
    std::unique_ptr<AudioDecoder> decoder;
    try {
        // WaveDecoder and VorbisDecoder hold on to this KitFile by address; it lives on the heap,
        // so moving the unique_ptr into the stream does not disturb them.
        decoder = OpenDecoder(*file, whyNot);
    } catch (const std::exception& failure) {
        whyNot = failure.what();
    }
    if (!decoder)
        return nullptr;
    std::shared_ptr<Stream> stream(new Stream(std::move(file), std::move(decoder), mode == kLoopNormal, outputRate));
    // The start is the decoder's first task: from the start itself it need
    // not move at all.
    if (startMs > 0) {
        std::lock_guard guard(stream->lock_);
        stream->PlaceAt(startMs);
    }
    stream->Start();
    return stream;
}

// Members are set in their declared order, which matters here: the rate comes from decoder_, and
// room_ from resampler_ and chunkFrames_. Equal rates give chunks of 2048 frames and a room_ of
// 2051.
Stream::Stream(std::unique_ptr<KitFile> file, std::unique_ptr<AudioDecoder> decoder, bool loop, int32_t outputRate)
    : file_(std::move(file)),
      decoder_(std::move(decoder)),
      loop_(loop),
      sourceRate_(decoder_->SampleRate()),
      lengthFrames_(decoder_->LengthFrames()),
      resampler_(sourceRate_, outputRate),
      chunkFrames_(ChunkFrames(sourceRate_, outputRate)),
      room_(resampler_.MaxOutput(chunkFrames_)),
      ring_(kRingFrames)
{
}

Stream::~Stream()
{
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    workReady_.notify_all();
    if (thread_.joinable()) {
        // The thread's own shared_ptr can be the last one; this then runs on that thread, which
        // cannot join itself.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void Stream::Start()
{
    // Both are set before the thread exists: Run undoes them when it ends, which after an early
    // failure could come before this function returns.
    threadRunning_ = true;
    g_runningDecoders.fetch_add(1);
    // The thread keeps the stream alive: a close that stops waiting for it
    // leaves it nothing freed to touch.
    try {
        thread_ = std::thread([self = shared_from_this()] { self->Run(); });
    } catch (...) {
        threadRunning_ = false;
        g_runningDecoders.fetch_sub(1);
        throw;
    }
}

void Stream::Run() noexcept
{
    try {
        DecodeUntilStopped();
    } catch (const std::exception& failure) {
        Fail(failure.what());
    } catch (...) {
        Fail("unknown decoding failure");
    }
    std::lock_guard guard(lock_);
    threadRunning_ = false;
    g_runningDecoders.fetch_sub(1);
    threadEnded_.notify_all();
}

int32_t Stream::GetRunningDecoderCount()
{
    return g_runningDecoders.load();
}

// Marking the sound as decoded to its end releases a waiting reader; frames already in the ring
// can still be read.
void Stream::Fail(const std::string& why)
{
    QVLogMessage(1, kSoundKitStreamSource, __LINE__, QVLOG_COMPONENT, u"\"COMPONENT: Sound stream failed: %s\"", why);
    std::lock_guard guard(lock_);
    error_ = why;
    decodedToEnd_ = true;
    framesReady_.notify_all();
}

bool Stream::WaitForWork(int64_t& seekTo, uint64_t& generation)
{
    std::unique_lock guard(lock_);
    workReady_.wait(guard, [&] { return stop_ || seekPending_ || (!decodedToEnd_ && ring_.Free() >= room_); });
    if (stop_)
        return false;
    // -1 means no jump. Several jumps in quick succession leave just the latest seekFrame_, and
    // the generation is read under the same lock so that it matches.
    seekTo = -1;
    if (seekPending_) {
        seekTo = seekFrame_;
        seekPending_ = false;
    }
    generation = generation_;
    return true;
}

void Stream::DecodeUntilStopped()
{
    std::vector<float> decoded(2 * chunkFrames_);
    std::vector<float> resampled;
    bool producedSinceRewind = false;
    int64_t seekTo = -1;
    uint64_t generation = 0;
    while (WaitForWork(seekTo, generation)) {
        if (seekTo >= 0) {
            // The frame the resampler holds belongs to the old place and would blend into the new
            // one.
            resampler_.Reset();
            if (!decoder_->SeekFrame(seekTo))
                throw std::runtime_error("sound cannot be positioned");
            producedSinceRewind = false;
            continue;
        }
        const size_t frames = decoder_->Decode(decoded.data(), chunkFrames_);
        if (frames == 0) {
            // A loop goes back to the start, unless the sound gave nothing
            // since the last time it did (it would spin for ever).
            if (loop_ && producedSinceRewind) {
                // The resampler is not reset here, so it interpolates from the last frame across
                // to the first.
                if (!decoder_->SeekFrame(0))
                    throw std::runtime_error("sound cannot loop back to its start");
                producedSinceRewind = false;
                continue;
            }
            MarkDecodedToEnd(generation);
            continue;
        }
        producedSinceRewind = true;
        resampled.clear();
        resampler_.Process(decoded.data(), frames, resampled);
        Deliver(resampled, generation);
    }
}

// The push needs no check for room: this thread alone adds to the ring, so the room WaitForWork
// saw can only have grown since.
void Stream::Deliver(const std::vector<float>& frames, uint64_t generation)
{
    std::lock_guard guard(lock_);
    // Frames decoded before a jump belong to the old place: dropped.
    if (generation == generation_)
        ring_.Push(frames.data(), frames.size() / 2);
    framesReady_.notify_all();
}

void Stream::MarkDecodedToEnd(uint64_t generation)
{
    std::lock_guard guard(lock_);
    // A jump made during the last Decode has cleared decodedToEnd_; setting it again would stop
    // decoding right after that jump.
    if (generation == generation_)
        decodedToEnd_ = true;
    framesReady_.notify_all();
}

void Stream::SetTime(int32_t ms)
{
    {
        std::lock_guard guard(lock_);
        PlaceAt(ms);
    }
    workReady_.notify_all();
}

void Stream::PlaceAt(int32_t ms)
{
    // Multiplied in 64 bits: 100000 ms at 44100 Hz passes through 4410000000, too large for 32
    // bits, to give frame 4410000. Negative times mean the start.
    int64_t frame = static_cast<int64_t>(std::max(ms, 0)) * sourceRate_ / 1000;
    if (lengthFrames_ >= 0)
        frame = std::min(frame, lengthFrames_);
    ++generation_;
    ring_.Clear();
    seekFrame_ = frame;
    seekPending_ = true;
    decodedToEnd_ = false;
}

// Gives 0 for an unknown length as well as for an empty sound; 66150 frames at 44100 Hz give 1500.
int32_t Stream::GetLengthMs() const
{
    if (lengthFrames_ <= 0)
        return 0;
    const int64_t ms = lengthFrames_ * 1000 / sourceRate_;
    return static_cast<int32_t>(std::min<int64_t>(ms, std::numeric_limits<int32_t>::max()));
}

std::string Stream::GetError() const
{
    std::lock_guard guard(lock_);
    return error_;
}

size_t Stream::ReadFrames(float* out, size_t count, bool wait)
{
    std::unique_lock guard(lock_);
    if (wait) {
        framesReady_.wait_for(guard, kLongestWaitForFrames, [&] {
            return ring_.Size() >= count || (decodedToEnd_ && !seekPending_) || !threadRunning_;
        });
    }
    // The decoder waits for room for a whole chunk: woken only once there
    // is, not on every read.
    const bool decoderWaiting = ring_.Free() < room_;
    // With room_ at 2051 and 2000 frames free, popping 512 leaves 2512 free and wakes the decoder;
    // a further read starts above the mark and does not.
    const size_t got = ring_.Pop(out, count);
    if (decoderWaiting && ring_.Free() >= room_)
        workReady_.notify_all();
    return got;
}

bool Stream::IsFinished() const
{
    std::lock_guard guard(lock_);
    // A thread that ended (stopped or failed) makes nothing more.
    return ring_.Size() == 0 && (!threadRunning_ || (decodedToEnd_ && !seekPending_));
}

void Stream::SetEndCallback(EndCallback callback, void* userData)
{
    std::lock_guard guard(callbackLock_);
    endCallback_ = callback;
    endUserData_ = userData;
}

// The callback runs with callbackLock_ held, so a Close on another thread waits for it to return
// before setting closed_.
void Stream::NotifyEnd()
{
    std::lock_guard guard(callbackLock_);
    if (!closed_ && endCallback_)
        endCallback_(this, endUserData_);
}

void Stream::Close(std::chrono::milliseconds wait)
{
    {
        std::lock_guard guard(callbackLock_);
        closed_ = true;
    }
    std::unique_lock guard(lock_);
    stop_ = true;
    workReady_.notify_all();
    if (!thread_.joinable())
        return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        // Closed from its own decoding (a callback): it ends on its own.
        guard.unlock();
        thread_.detach();
        return;
    }
    const bool ended = threadEnded_.wait_for(guard, wait, [&] { return !threadRunning_; });
    guard.unlock();
    if (ended) {
        thread_.join();
        return;
    }
    QVLogMessage(1, kSoundKitStreamSource, __LINE__, QVLOG_COMPONENT,
                 u"\"COMPONENT: Sound stream decoder did not stop in time; left to end on its own.\"");
    thread_.detach();
}

} // namespace SoundKit
