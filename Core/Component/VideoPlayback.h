#pragma once
// How a video component reaches its playback without knowing the media
// layer: the media layer installs a maker at start-up, and every video
// buffer asks it for a playback of its own, which delivers frames into the
// buffer's sink and tells its owner when a looping video reached its end.
// Volumes are hundredths of a decibel at the playback (-10000 silent to 0
// full), positions 100-nanosecond units; the setters take percent and
// seconds as the component gives them.
#include "Common/Code/WideString.h"

#include <cstdint>
#include <memory>
#include <string>

class VideoFrameSink;

class IVideoPlaybackOwner {
public:
    virtual ~IVideoPlaybackOwner() = default;
    virtual void OnComplete() = 0;
};

class IVideoPlayback {
public:
    virtual ~IVideoPlayback() = default;

    // The commands, run one at a time on the video's worker.
    virtual void Initialize() = 0;
    virtual bool Load(const WideString& source) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Seek(float seconds) = 0;
    virtual void ShowFrame(float seconds) = 0;
    virtual void Update() = 0;
    virtual void PauseOnce() = 0;
    virtual void ClearPausedOnce() = 0;
    virtual bool WasRunningWhenPausedOnce() const = 0;
    virtual void Uninitialize() = 0;

    // Settings, from any thread.
    virtual void SetVolume(float percent) = 0;
    virtual int32_t GetVolume() const = 0;
    virtual void SetBalance(float balance) = 0;
    virtual int32_t GetBalance() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool GetLoop() const = 0;
    virtual void SetRun(bool run) = 0;
    virtual void SetStartOffset(float seconds) = 0;
    // Whether the presentation that names the media was opened from this
    // machine: only then may the media be a local file.
    virtual void SetLocalOrigin(bool local) = 0;
    virtual bool IsLoaded() const = 0;
    virtual bool HasFailed() const = 0;
    // Why a loaded media stopped playing (its connection dropped or
    // stalled, it stopped decoding), once: the next calls answer empty, as
    // they do while it plays or when its load failed. From any thread.
    virtual std::string TakePlaybackFailure() { return std::string(); }
    // Abandons a load or a read that blocks, from any thread, so that the
    // worker can be ended without waiting for the network.
    virtual void Abort() = 0;
    // Abandons the load or the read in progress, from any thread, and fails
    // every load until the matching EndInterrupt, which the worker runs
    // after the commands queued before the interrupt.
    virtual void Interrupt() = 0;
    virtual void EndInterrupt() = 0;
};

namespace VideoPlaybacks {
// Both must outlive the playback.
using Maker = std::unique_ptr<IVideoPlayback> (*)(IVideoPlaybackOwner& owner, VideoFrameSink& sink);
// Replaces the maker; answers the one it replaced.
Maker Install(Maker maker);
// A new playback; null without a maker.
std::unique_ptr<IVideoPlayback> Create(IVideoPlaybackOwner& owner, VideoFrameSink& sink);
} // namespace VideoPlaybacks
