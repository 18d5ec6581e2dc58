#pragma once
// The backend of a video's media command object: the playback the media
// layer made for the video, reached through its interface. Without a
// playback (no media layer in the program) every command does nothing and
// every load fails. The playback's completion notice becomes Update's
// answer, which the command object fires as "NotifyComplete".
#include "Core/Component/VideoPlayback.h"

#include <cstdint>
#include <memory>
#include <string>

class CVideoBackend final : public IVideoPlaybackOwner {
public:
    static constexpr int32_t kFullVolume = 0;

    explicit CVideoBackend(VideoFrameSink& sink);
    ~CVideoBackend() override;
    CVideoBackend(const CVideoBackend&) = delete;
    CVideoBackend& operator=(const CVideoBackend&) = delete;

    void OnComplete() override { completed_ = true; }

    void Initialize();
    bool Load(const WideString& source);
    void Play();
    void Pause();
    void Stop();
    void Seek(float seconds);
    void ShowFrame(float seconds);
    // True when a looping video reached its end and started again.
    bool Update(int32_t time);
    void PauseOnce();
    void ClearPausedOnce();
    bool WasRunningWhenPausedOnce() const;
    void Uninitialize();
    // Property pages belong to the platform's own filters; there are none.
    void ShowPropertyPages() {}

    // Percent 0..100; 100 before any is set.
    void SetVolume(float percent);
    float GetVolume() const;
    void SetBalance(float balance);
    // The balance in the caller's units (hundredths of the playback's).
    float GetBalance() const;
    void SetLoop(bool loop);
    bool GetLoop() const;
    void SetRun(bool run);
    void SetStartOffset(float seconds);
    void SetLocalOrigin(bool local);
    bool IsLoaded() const;
    bool HasFailed() const;
    std::string TakePlaybackFailure();
    void Abort();
    void Interrupt();
    void EndInterrupt();

    bool HasPlayback() const noexcept { return playback_ != nullptr; }

private:
    std::unique_ptr<IVideoPlayback> playback_;
    // Written and read on the worker only.
    bool completed_ = false;
};
