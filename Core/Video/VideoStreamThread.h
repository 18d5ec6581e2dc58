#pragma once
// The thread that shows a video's pictures: it takes from the media source
// the picture due at the playback clock and hands it to the renderer. After
// a load or a seek while paused it shows the next picture whatever its time,
// so a paused video shows the picture at its position (its poster).
#include "Platform/Media/MediaSource.h"
#include "Platform/Media/VideoFrame.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class DirectShowFilter;
class PlaybackClock;

class VideoStreamThread {
public:
    // All three must outlive the thread. A live source (a camera) shows its
    // newest picture whatever the clock.
    VideoStreamThread(Media::MediaSource& source, const PlaybackClock& clock, DirectShowFilter& renderer,
                      bool live = false);
    // Ends the thread after the delivery under way.
    ~VideoStreamThread();
    VideoStreamThread(const VideoStreamThread&) = delete;
    VideoStreamThread& operator=(const VideoStreamThread&) = delete;

    // Asks for the next picture; answers the request to wait for.
    uint64_t WantPicture();
    // Runs `move` (a seek of the source and the clock) while no picture is
    // being taken, then asks for the picture there; answers the request. A
    // picture taken for the position before is never taken after the move:
    // it would carry the source past the new position.
    template <typename Move>
    uint64_t MoveThenWantPicture(Move move)
    {
        {
            std::lock_guard hold(taking_);
            move();
        }
        return WantPicture();
    }
    // False when the request was not met within the time.
    bool WaitForPicture(uint64_t request, std::chrono::milliseconds timeout);

private:
    void Run();

    Media::MediaSource& source_;
    const PlaybackClock& clock_;
    DirectShowFilter& renderer_;
    const bool live_;
    std::mutex lock_;
    // Held while a picture is taken, from reading the clock to handing it on.
    std::mutex taking_;
    std::condition_variable wake_;
    std::condition_variable shown_;
    bool stopping_ = false;
    uint64_t wanted_ = 0;
    uint64_t met_ = 0;
    Media::VideoFrame frame_;
    std::thread thread_;
};
