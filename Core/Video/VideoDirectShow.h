#pragma once
// The playback of one video over a media source: a media file or URL (a
// local file only for a presentation opened from this machine), or "cam",
// the capture device. Its commands run on the video's worker; the source
// decodes on a thread of its own and the stream thread hands the pictures
// due at the playback clock through the texture renderer to the video's
// frame sink. Volumes are hundredths of a decibel, positions 100-nanosecond
// units. The volume and balance are kept as set, past their ranges too, and
// heard within them. The sound plays through a voice of the sound kit's
// mixer and sets the pace of the pictures while it is heard.
#include "Core/Component/VideoPlayback.h"
#include "Core/Video/DirectShowFilter.h"
#include "Core/Video/PlaybackClock.h"
#include "Core/Video/VideoAudioOutput.h"
#include "Core/Video/VideoStreamThread.h"
#include "Platform/Media/MediaSource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CVideoDirectShow final : public IVideoPlayback {
public:
    static constexpr int32_t kFull = 0;
    static constexpr int32_t kStateRunning = 2;
    static constexpr int32_t kStatePaused = 1;
    static constexpr int64_t kUnitsPerSecond = 10000000;

    CVideoDirectShow();
    ~CVideoDirectShow() override;
    CVideoDirectShow(const CVideoDirectShow&) = delete;
    CVideoDirectShow& operator=(const CVideoDirectShow&) = delete;

    // Both are required (0x800455F0 otherwise).
    void Init(IVideoPlaybackOwner* owner, VideoFrameSink* sink);
    // For tests: the clock that times the pictures.
    void SetTimeSource(PlaybackClock::TimeSource source) { clock_.SetTimeSource(std::move(source)); }

    void Initialize() override;
    bool Load(const WideString& source) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(float seconds) override;
    void ShowFrame(float seconds) override;
    void Update() override;
    void PauseOnce() override;
    void ClearPausedOnce() override { pausedOnce_ = false; }
    bool WasRunningWhenPausedOnce() const override { return stateBeforePause_ == kStateRunning; }
    void Uninitialize() override;

    void SetVolume(float percent) override;
    int32_t GetVolume() const override { return volume_; }
    void SetBalance(float balance) override;
    int32_t GetBalance() const override { return balance_; }
    void SetLoop(bool loop) override { loop_ = loop; }
    bool GetLoop() const override { return loop_; }
    void SetRun(bool run) override { run_ = run; }
    void SetStartOffset(float seconds) override { startOffset_ = seconds; }
    void SetLocalOrigin(bool local) override { localOrigin_ = local; }
    bool IsLoaded() const override { return loaded_; }
    // Also once the media failed while it played.
    bool HasFailed() const override;
    std::string TakePlaybackFailure() override;
    void Abort() override;
    void Interrupt() override;
    void EndInterrupt() override;

    bool IsPlaying() const { return playing_; }
    bool IsStarted() const { return started_; }
    bool IsPausedOnce() const { return pausedOnce_; }
    int32_t GetVideoWidth() const { return videoWidth_; }
    int32_t GetVideoHeight() const { return videoHeight_; }
    int64_t GetDuration() const { return duration_; }
    // Frames of sound decoded and waiting for the mix.
    size_t GetBufferedSoundFrames() const { return audio_.GetBufferedFrames(); }
    // The position ShowFrame gives for the seconds (start offset added,
    // wrapped when looping, else held at the end).
    int64_t FramePosition(float seconds) const;

private:
    // The source and the renderer of a new load; null once aborted.
    std::shared_ptr<Media::MediaSource> NewSource();
    bool LoadMedia(const WideString& source);
    bool LoadCamera(const WideString& source);
    void FailLoad(const WideString& source, int32_t line);
    bool Connect(const std::shared_ptr<Media::MediaSource>& source, bool live);
    void SeekTo(double seconds);
    // Moves the source and the clock, with the stream thread's taking kept
    // out of the way, and asks for the picture there (the request; 0 with no
    // thread).
    uint64_t MoveTo(Media::MediaSource& source, double sourceSeconds, double clockSeconds);
    // Disconnects and stops the media; the playback stays built.
    void ReleaseMedia();
    void TearDownGraph();
    std::shared_ptr<Media::MediaSource> CurrentSource();
    bool IsCutShort() const;

    IVideoPlaybackOwner* owner_ = nullptr;
    VideoFrameSink* sink_ = nullptr;
    // The playback is built (Initialize) and not torn down.
    bool graph_ = false;
    // The sound goes after the source that writes into it.
    VideoAudioOutput audio_;
    // Guards the source against an abort from another thread.
    mutable std::mutex sourceLock_;
    std::shared_ptr<Media::MediaSource> source_;
    bool aborted_ = false;
    // The source's failure while playing was told.
    bool failureTaken_ = false;
    // Interrupts not ended yet: while any is, no new source is opened.
    int32_t interruptions_ = 0;
    std::unique_ptr<DirectShowFilter> renderer_;
    PlaybackClock clock_;
    std::unique_ptr<VideoStreamThread> stream_;

    std::atomic<int32_t> volume_{kFull};
    std::atomic<int32_t> balance_{0};
    std::atomic<bool> loop_{false};
    std::atomic<bool> run_{false};
    std::atomic<float> startOffset_{0.0f};
    std::atomic<bool> localOrigin_{false};
    std::atomic<bool> loaded_{false};
    std::atomic<bool> failed_{false};
    int32_t videoWidth_ = -1;
    int32_t videoHeight_ = -1;
    int64_t duration_ = 0;
    int32_t stateBeforePause_ = kStatePaused;
    bool playing_ = false;
    bool started_ = false;
    bool pausedOnce_ = false;
};
