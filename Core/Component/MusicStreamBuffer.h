#pragma once
// The bytes of one streamed music file as they download, shared by the
// musics made from one library item. Each notice of the download (connected,
// buffered, complete, failed) is queued for every music registered with the
// buffer; the musics send the events on the control thread at their next
// update, so the download thread never walks the component tree. The list of
// musics and their queued events are guarded by one lock, which the control
// thread takes to register and unregister and the download thread to queue.
#include "Core/Component/MediaStream.h"
#include "Core/Component/SharedBuffer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class CMusic;

class CMusicStreamBuffer : public CSharedBuffer, public MediaStream {
public:
    // Events a music keeps for its next update at most; older ones go.
    static constexpr size_t kMaxQueuedEvents = 64;

    explicit CMusicStreamBuffer(const MediaStreamLimits& limits = {});
    ~CMusicStreamBuffer() override;

    // Seeks from the end honour their offset and may reach the very end
    // (decoders find a file's size and trailing tags so); the download alone
    // would answer any of them with its last byte. Before the download has
    // completed the end is unknown and such a seek is refused. One reader.
    int32_t Seek(int32_t origin, int32_t offset) override;
    int32_t Tell() override;
    int32_t Read(void* buffer, int32_t count) override;
    void Close() override;

    // Appends the music to the list (once).
    void AddMusic(CMusic* music);
    // Takes the music and its queued events out of the list.
    void RemoveMusic(CMusic* music);
    bool HasMusic(const CMusic* music) const;
    // Queues the event for every music in the list.
    void QueueEventForMusics(int32_t eventId);
    // The events queued for the music, oldest first; the queue is emptied.
    std::vector<int32_t> TakeEvents(const CMusic* music);

protected:
    void OnBuffered() override;
    void OnComplete() override;
    void OnError() override;
    void OnConnect() override;

private:
    // The download's length once complete; -1 before.
    int32_t CompleteLength();

    // The reader stands just past the last byte.
    std::atomic<bool> atEnd_{false};

    mutable std::mutex musicLock_;
    std::vector<CMusic*> musics_;
    std::map<const CMusic*, std::vector<int32_t>> queued_;
};
