#include "Core/Component/MusicStreamBuffer.h"

#include "Core/Event/EventFactory.h"

#include <algorithm>

namespace {
constexpr int32_t kOnConnect = 19;
constexpr int32_t kOnMediaComplete = 20;
} // namespace

CMusicStreamBuffer::CMusicStreamBuffer(const MediaStreamLimits& limits)
    : CSharedBuffer(kMusicStream), MediaStream(limits)
{
}

CMusicStreamBuffer::~CMusicStreamBuffer()
{
    // No notice may reach this buffer half-destroyed.
    Close();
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
    QueueEventForMusics(kOnMediaComplete);
}

void CMusicStreamBuffer::OnError()
{
    MediaStream::OnError();
    QueueEventForMusics(EventFactory::kOnMediaError);
}

void CMusicStreamBuffer::OnConnect()
{
    MediaStream::OnConnect();
    QueueEventForMusics(kOnConnect);
}
