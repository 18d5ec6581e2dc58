/*
 * Plays one engine stream through the sound kit: control calls drive a kit stream and its voice,
 * while the kit's file callbacks read the engine stream through UseStream. Setup comes first, then
 * Open, then Play; Shutdown ends it and also runs from the destructor. Control state is guarded by
 * controlLock_, which must be recursive because Open calls SetVolume and SetPan while holding it.
 * The file callbacks use two other locks, so a read does not wait for a control call.
 */
#include "Core/SoundSystem/SoundChannel.h"

#include "Core/SoundSystem/SoundUnits.h"

#include "Common/Code/QVLog.h"
#include "IO/Stream.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr const char16_t* kSoundChannelSource = u"Core\\SoundSystem\\SoundChannel";
// The kit's file seek modes.
constexpr int32_t kKitFromStart = 0;
constexpr int32_t kKitFromCurrent = 1;
constexpr int32_t kKitFromEnd = 2;

} // namespace

SoundChannel::SoundChannel(Stream* stream, int32_t id, bool loop, float startOffsetSeconds,
                           std::shared_ptr<StopDeadlines> deadlines)
    : deadlines_(std::move(deadlines))
{
    SoundChannel::Setup(stream, id, loop, startOffsetSeconds);
}

SoundChannel::~SoundChannel()
{
    Shutdown();
}

// Clears neither shutDown_ nor streamReleased_, so a channel once shut down stays that way.
void SoundChannel::Setup(Stream* stream, int32_t id, bool loop, float startOffsetSeconds)
{
    std::lock_guard control(controlLock_);
    {
        std::lock_guard guard(streamLock_);
        stream_ = stream;
    }
    id_ = id;
    kitVoice_ = SoundKit::kNoVoice;
    startOffsetMs_ = SecondsToMs(startOffsetSeconds);
    openMode_ = loop ? SoundKit::kLoopNormal : SoundKit::kLoopOff;
    ended_ = false;
    refusal_.clear();
}

void SoundChannel::Open(float volume, float pan)
{
    std::lock_guard control(controlLock_);
    std::string whyNot;
    // The kit's file name is the id's address: the open callback reads the
    // id from it, and the id is the handle of every later callback.
    kitStream_ = SoundKit::OpenStream(&id_, openMode_, &whyNot, startOffsetMs_);
    if (!kitStream_) {
        QVLogMessage(1, kSoundChannelSource, __LINE__, QVLOG_COMPONENT, u"\"COMPONENT: Sound stream %d refused: %s\"", id_,
                     whyNot);
        // The text is never empty after a failed open, so an empty GetRefusal means that no open
        // was refused.
        refusal_ = whyNot.empty() ? std::string("the sound cannot be decoded") : whyNot;
    }
    // No voice exists before the first Play, so these values are only stored here and Play applies
    // them.
    SetVolume(volume);
    SetPan(pan);
}

int32_t SoundChannel::GetId() const
{
    return id_;
}

SoundKit::Stream* SoundChannel::GetKitStream() const
{
    std::lock_guard control(controlLock_);
    return kitStream_;
}

bool SoundChannel::HasEnded() const
{
    return ended_;
}

int32_t SoundChannel::GetLengthMs() const
{
    std::lock_guard control(controlLock_);
    return kitStream_ ? SoundKit::GetStreamLengthMs(kitStream_) : 0;
}

std::string SoundChannel::GetRefusal() const
{
    std::lock_guard control(controlLock_);
    return refusal_;
}

// Unlike GetRefusal, which keeps the reason Open failed, this asks the kit about a stream that did
// open.
std::string SoundChannel::GetFailure() const
{
    std::lock_guard control(controlLock_);
    return kitStream_ ? SoundKit::GetStreamError(kitStream_) : std::string();
}

int32_t SoundChannel::GetKitVoice() const
{
    std::lock_guard control(controlLock_);
    return kitVoice_;
}

void SoundChannel::Play()
{
    std::lock_guard control(controlLock_);
    if (kitVoice_ == SoundKit::kNoVoice) {
        if (!kitStream_)
            return;
        // The voice starts paused so that pan and volume are in place before anything is heard;
        // the last line of the method lets it go. A voice that was merely paused skips this and
        // resumes where it stood.
        kitVoice_ = SoundKit::PlayStream(kitStream_, true);
        SoundKit::SetPan(kitVoice_, pan_);
        SoundKit::SetVolume(kitVoice_, volume_);
    } else if (!SoundKit::GetPaused(kitVoice_)) {
        return;
    }
    SoundKit::SetPaused(kitVoice_, false);
}

void SoundChannel::SetPaused(bool paused)
{
    std::lock_guard control(controlLock_);
    if (kitVoice_ != SoundKit::kNoVoice)
        SoundKit::SetPaused(kitVoice_, paused);
}

void SoundChannel::Stop()
{
    std::lock_guard control(controlLock_);
    if (kitVoice_ == SoundKit::kNoVoice)
        return;
    SoundKit::StopVoice(kitVoice_);
    // Rewinds to the start offset rather than to zero: a channel set up with 1.5 seconds plays
    // from there again. The voice is forgotten, so the next Play takes a new one.
    SoundKit::SetStreamTime(kitStream_, startOffsetMs_);
    kitVoice_ = SoundKit::kNoVoice;
}

void SoundChannel::Seek(float seconds)
{
    std::lock_guard control(controlLock_);
    // Without a voice the request is dropped, not remembered for the next Play.
    if (kitVoice_ != SoundKit::kNoVoice)
        SoundKit::SetStreamTime(kitStream_, SecondsToMs(seconds));
}

void SoundChannel::SetVolume(float volume)
{
    std::lock_guard control(controlLock_);
    volume_ = KitVolume(volume);
    if (kitVoice_ != SoundKit::kNoVoice)
        SoundKit::SetVolume(kitVoice_, volume_);
}

void SoundChannel::SetPan(float pan)
{
    std::lock_guard control(controlLock_);
    pan_ = KitPan(pan);
    if (kitVoice_ != SoundKit::kNoVoice)
        SoundKit::SetPan(kitVoice_, pan_);
}

// The channel does not own the engine stream, so there is nothing to close; Shutdown lets go of
// it.
void SoundChannel::FileClose() {}

// Runs one file operation on the engine stream, or returns the released value when the stream is
// gone. The operation lock keeps whole reads and seeks from interleaving on the one file position.
// The stream lock is held only to take the pointer and count the user, so Shutdown can mark the
// stream released while a slow read is still in progress.
int32_t SoundChannel::UseStream(int32_t released, const std::function<int32_t(Stream&)>& operation)
{
    std::lock_guard operationGuard(fileOperationLock_);
    Stream* stream = nullptr;
    {
        std::lock_guard guard(streamLock_);
        if (streamReleased_ || !stream_)
            return released;
        stream = stream_;
        ++streamUsers_;
    }
    // Lowers the count on every way out, an exception included, and wakes Shutdown, which waits
    // for it to reach zero.
    struct Done {
        SoundChannel& channel;
        ~Done()
        {
            std::lock_guard guard(channel.streamLock_);
            --channel.streamUsers_;
            channel.streamIdle_.notify_all();
        }
    } done{*this};
    return operation(*stream);
}

int32_t SoundChannel::FileRead(void* buffer, int32_t size)
{
    if (size <= 0)
        return 0;
    // A negative result from the stream reaches the kit as 0 bytes read.
    return UseStream(0, [&](Stream& stream) { return std::max(stream.Read(buffer, size), 0); });
}

int32_t SoundChannel::FileSeek(int32_t position, int32_t mode)
{
    int32_t origin = 0;
    switch (mode) {
    case kKitFromStart:
        origin = kSeekFromStart;
        break;
    case kKitFromCurrent:
        origin = kSeekFromCurrent;
        break;
    case kKitFromEnd:
        origin = kSeekFromEnd;
        break;
    default:
        // An unknown mode gives 1 without touching the stream, distinct from the -1 of a released
        // one.
        return 1;
    }
    return UseStream(-1, [&](Stream& stream) { return stream.Seek(origin, position); });
}

int32_t SoundChannel::FileTell()
{
    return UseStream(-1, [](Stream& stream) { return stream.Tell(); });
}

void SoundChannel::OnEnd()
{
    // Takes no controlLock_: Shutdown holds it while waiting for the kit's thread, and a callback
    // from that thread would block on it. The flag stays set until the next Setup.
    ended_ = true;
}

void SoundChannel::Shutdown()
{
    std::lock_guard control(controlLock_);
    if (shutDown_)
        return;
    // Set before the work, so a later call, such as the destructor's after an explicit Shutdown,
    // returns at once.
    shutDown_ = true;
    // Both waits below are for the kit's decoding thread: the kit's close
    // for the thread, then a file read it may still be in (its owner lets a
    // read that waits for bytes go before it closes). Together they take one
    // stop bound: one deadline.
    const StopDeadlines::TimePoint deadline = deadlines_->Take();
    if (kitVoice_ != SoundKit::kNoVoice) {
        SoundKit::StopVoice(kitVoice_);
        kitVoice_ = SoundKit::kNoVoice;
    }
    if (kitStream_) {
        // Gets only what is left of the shared deadline: with a bound of 500 ms, a close that
        // takes 300 leaves 200 for the wait below.
        SoundKit::CloseStream(kitStream_, StopDeadlines::TimeLeft(deadline));
        kitStream_ = nullptr;
    }
    // From here the caller may delete the engine stream: operations that
    // start later find it released, and one in progress is waited for
    // (bounded).
    std::unique_lock guard(streamLock_);
    streamReleased_ = true;
    stream_ = nullptr;
    // The wait gives up streamLock_ while it sleeps, so a finishing operation can lower the count.
    // With no user left it returns at once, even when the deadline has already passed.
    if (!streamIdle_.wait_until(guard, deadline, [&] { return streamUsers_ == 0; }))
        QVLogMessage(1, kSoundChannelSource, __LINE__, QVLOG_COMPONENT,
                     u"\"COMPONENT: Sound stream %d is still being read after it was closed.\"", id_);
}
