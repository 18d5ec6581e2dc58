/*
 * Lets a decoder seek to the true end of a downloaded file, and turns the download's notices into
 * events queued per music. The place just past the last byte is kept as the flag atEnd_, which
 * Tell and Read consult before they ask the stream. A music is queued events only while it is
 * registered, and collects them itself with TakeEvents.
 */
#include "Core/Component/MusicStreamBuffer.h"

#include "Core/Event/EventFactory.h"

#include "IO/Seekable.h"

#include <algorithm>
#include <climits>

CMusicStreamBuffer::CMusicStreamBuffer(const MediaStreamLimits& limits)
    : CSharedBuffer(kMusicStream), MediaStream(limits)
{
}

CMusicStreamBuffer::~CMusicStreamBuffer()
{
    // No notice may reach this buffer half-destroyed.
    Close();
}

int32_t CMusicStreamBuffer::CompleteLength()
{
    if (!IsComplete())
        return -1;
    // Measures by moving the single read position to the last byte and back: for 1000 bytes Tell
    // gives 999 there, so the length is 1000. No other read may run meanwhile. A stream that
    // refuses the move counts as empty.
    const int32_t here = MediaStream::Tell();
    if (MediaStream::Seek(kSeekFromEnd, 0) != 0)
        return 0;
    const int32_t length = MediaStream::Tell() + 1;
    MediaStream::Seek(kSeekFromStart, here);
    return length;
}

int32_t CMusicStreamBuffer::Seek(int32_t origin, int32_t offset)
{
    // Summed in 64 bits so that a large offset cannot wrap before the range check. In a finished
    // file of 1000 bytes, -128 from the end gives 872.
    int64_t target = offset;
    if (origin == kSeekFromCurrent) {
        target += Tell();
    } else if (origin != kSeekFromStart) {
        const int32_t end = CompleteLength();
        if (end < 0)
            return -1;
        target += end;
    }
    // For the very end only the flag is set and the stream stays where it was; the next successful
    // seek elsewhere clears the flag.
    if (const int32_t length = CompleteLength(); length >= 0 && target == length) {
        atEnd_ = true;
        return 0;
    }
    if (target < 0 || target > INT32_MAX || MediaStream::Seek(kSeekFromStart, static_cast<int32_t>(target)) != 0)
        return -1;
    atEnd_ = false;
    return 0;
}

int32_t CMusicStreamBuffer::Tell()
{
    if (atEnd_) {
        const int32_t length = CompleteLength();
        if (length >= 0)
            return length;
    }
    return MediaStream::Tell();
}

int32_t CMusicStreamBuffer::Read(void* buffer, int32_t count)
{
    return atEnd_ ? 0 : MediaStream::Read(buffer, count);
}

void CMusicStreamBuffer::Close()
{
    // Left set, the flag would make the next download read as already ended.
    atEnd_ = false;
    MediaStream::Close();
}

void CMusicStreamBuffer::AddMusic(CMusic* music)
{
    std::lock_guard guard(musicLock_);
    if (std::find(musics_.begin(), musics_.end(), music) == musics_.end())
        musics_.push_back(music);
}

void CMusicStreamBuffer::RemoveMusic(CMusic* music)
{
    std::lock_guard guard(musicLock_);
    musics_.erase(std::remove(musics_.begin(), musics_.end(), music), musics_.end());
    // The queue is keyed by address, so a later music at the same address would otherwise inherit
    // these events.
    queued_.erase(music);
}

bool CMusicStreamBuffer::HasMusic(const CMusic* music) const
{
    std::lock_guard guard(musicLock_);
    return std::find(musics_.begin(), musics_.end(), music) != musics_.end();
}

void CMusicStreamBuffer::QueueEventForMusics(int32_t eventId)
{
    std::lock_guard guard(musicLock_);
    for (const CMusic* music : musics_) {
        std::vector<int32_t>& events = queued_[music];
        // With 64 events waiting the oldest makes room, so a music that is not updated cannot grow
        // its queue without bound.
        if (events.size() >= kMaxQueuedEvents)
            events.erase(events.begin());
        events.push_back(eventId);
    }
}

std::vector<int32_t> CMusicStreamBuffer::TakeEvents(const CMusic* music)
{
    std::lock_guard guard(musicLock_);
    const auto found = queued_.find(music);
    if (found == queued_.end())
        return {};
    // Moved out under the lock so that the caller sends the events after it is released; a handler
    // may then register or unregister musics.
    std::vector<int32_t> events = std::move(found->second);
    queued_.erase(found);
    return events;
}

void CMusicStreamBuffer::OnBuffered()
{
    MediaStream::OnBuffered();
    QueueEventForMusics(EventFactory::kOnBuffered);
}

void CMusicStreamBuffer::OnComplete()
{
    MediaStream::OnComplete();
    QueueEventForMusics(EventFactory::kOnMediaComplete);
}

void CMusicStreamBuffer::OnError()
{
    MediaStream::OnError();
    QueueEventForMusics(EventFactory::kOnMediaError);
}

void CMusicStreamBuffer::OnConnect()
{
    MediaStream::OnConnect();
    QueueEventForMusics(EventFactory::kOnConnect);
}
