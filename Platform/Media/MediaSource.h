#pragma once
// One playing media source: opened and probed on the caller's thread, then
// demuxed and decoded on a worker of its own into a small queue of BGRA
// frames with their times, and audio into a sink. The reader takes the frame
// due at its clock; pausing stops the decoding (a seek while paused still
// decodes the one picture at the target); the end is reported once per time
// it is reached; a failure on the worker becomes the source's error. Stop
// abandons blocking reads and waits a bounded time. Every call may come from
// any thread.
#include "Platform/Media/MediaAudioSink.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/VideoFrame.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Media {

struct MediaSourceState;

struct MediaSourceOptions {
    MediaOrigin origin = MediaOrigin::Network;
    // Where the audio goes (it must outlive the source or its Stop); none
    // leaves the audio undecoded.
    MediaAudioSink* audioSink = nullptr;
    // The sink's rate, stereo float frames.
    int32_t audioRate = 44100;
    // How long opening and probing may take.
    std::chrono::milliseconds openTimeout = kOpenTimeout;
    // A PEM file trusted instead of the system's certificates for https;
    // empty for the system's.
    std::string trustedCertificates;
};

class MediaSource {
public:
    MediaSource();
    // Stops.
    ~MediaSource();
    MediaSource(const MediaSource&) = delete;
    MediaSource& operator=(const MediaSource&) = delete;

    // Opens, probes and starts the worker, paused, decoding the first
    // picture. False when the media does not open (GetError says why); a
    // source opens once.
    bool Open(const std::string& url, const MediaSourceOptions& options);

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    // 0 when unknown.
    double GetDurationSeconds() const { return durationSeconds_; }
    bool HasVideo() const { return width_ > 0; }

    void Play();
    void Pause();
    // Drops the queued frames; decoding goes on from the last key frame at
    // or before the time, delivering only from the time on.
    void Seek(double seconds);
    // The latest frame due at `seconds`, swapped into `frame` whole; false
    // when none is due yet.
    bool TakeFrame(double seconds, VideoFrame& frame);
    // True once each time the media was decoded to its end and every frame
    // was taken.
    bool TakeEndOfStream();
    bool HasFailed() const;
    std::string GetError() const;

    // Ends the worker: blocking reads are abandoned, the sink is never
    // called again once this returns. False when the worker did not end in
    // time (it ends alone later, touching nothing of the caller's).
    bool Stop();
    // Tells the worker to end and abandons its blocking reads, without
    // waiting; Stop still has to follow.
    void RequestStop();

private:
    void SetError(const std::string& text);

    std::shared_ptr<MediaSourceState> state_;
    std::mutex controlLock_;
    std::thread worker_;
    bool opened_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    double durationSeconds_ = 0.0;
};

} // namespace Media
