#pragma once
// A video or a live camera picture used as a texture. Its pixels and its
// player live in one video buffer that copies of the video share: the
// playback runs on the buffer's worker and delivers frames into the
// buffer's sink, which the control thread collects before the texture is
// drawn. The media is played from RemoteSource, read relative to the
// presentation's base URL; "cam" selects the capture device. In an
// authoring host the video follows Connect and shows the frame for the
// current presentation time.
#include "Core/Component/ImageBase.h"
#include "Core/Component/SharedBufferHolder.h"
#include "Core/Component/VideoBuffer.h"
#include "Core/VirtualAssets/GuardedLink.h"

#include <atomic>
#include <cstdint>
#include <memory>

class VideoPublishable;

class CVideo : public CImageBase, public SharedBufferHolder<CVideoBuffer>, public IVideoComponent {
public:
    CVideo();
    ~CVideo() override;

    void Initialize(int32_t playerId, int32_t presentationId) override;
    // Copies only another video, then shares its buffer.
    void CopyFrom(const CAsset* other) override;
    bool IsTimeDriven() const override { return true; }
    void ApplyTime() override;
    void LoadPublishable(const Publishable& source) override;
    Publishable* CreatePublishable() override;
    void OnActivationChanged(bool activated) override;
    void PauseTree() override;
    void ResumeTree() override;
    bool HasSharedBuffer() const override { return true; }
    uint64_t GetDecodedBytes() const override { return GetBuffer()->GetDecodedBytes(); }
    void GetSharedBufferGuid(Guid& guid) const override;
    void SetSharedBufferGuid(const Guid& guid) override;

    int32_t GetImageWidth() override;
    int32_t GetImageHeight() override;
    CImageBuffer* GetImageBuffer() override { return GetBuffer(); }
    // Only the part of the power-of-two texture that the video fills.
    float GetScaleU() override;
    float GetScaleV() override;

    virtual bool GetLoop();
    virtual void SetLoop(bool loop);
    virtual bool GetRun();
    virtual void SetRun(bool run);
    virtual float GetCue();
    virtual void SetCue(float seconds);
    virtual WideString GetRemoteSource();
    virtual void SetRemoteSource(const WideString& source);
    virtual bool GetConnect();
    virtual void SetConnect(bool connect);
    // The presentation's base URL; a new one asks for a new load.
    virtual void SetSourceUrl(const WideString& url);
    virtual void SetAuxiliaryUrl(const WideString& url);
    virtual bool IsLoaded() override;
    virtual void Reload();
    virtual void Play();
    virtual void Stop();
    virtual void Pause();
    virtual void Seek(float seconds);
    virtual void SetPlayerVolume(float percent);
    virtual float GetPlayerVolume();
    virtual void SetPlayerBalance(float value);
    virtual float GetPlayerBalance();
    virtual void SetPlayerLoop(bool loop);
    virtual bool GetPlayerLoop();
    // Abandons a load in progress, stops the player, releases it and waits
    // for the worker (at most the stop bound).
    virtual void Unload();
    // A load still waiting on its media is abandoned, not waited behind.
    virtual void Load();
    // Unloads and shows the placeholder once no other activated video shares
    // the buffer (the library's holder, or any other, does not count).
    virtual void ReleaseWhenUnshared();
    // The listener for "NotifyComplete", on the worker: the onMediaComplete
    // event goes to the tree from the control thread at the next frame.
    virtual void OnNotifyComplete();
    virtual void AddCompletionListener();
    virtual void RemoveCompletionListener();
    void AddListener(const WideString& eventName, MemberDelegate* listener);
    void RemoveListener(const WideString& eventName, const MemberDelegate& listener);

    // IVideoComponent.
    void SetBaseUrl(const WideString& url) override { SetSourceUrl(url); }
    void StartLoad() override { Reload(); }
    IMessaging& GetMessaging() override { return Media(); }

    const WideString& GetSourceUrl() const noexcept { return baseUrl_; }
    const WideString& GetAuxiliaryUrl() const noexcept { return auxiliaryUrl_; }
    bool IsLoadRequested() const noexcept { return loadRequested_; }

    // What the completion listener reaches: cut when the video goes.
    using CompletionLink = GuardedLink<CVideo>;

private:
    VideoPublishable& VideoData() const;
    CVideoBuffer& Buffer() const;
    CVideoBuffer::Media& Media() const { return Buffer().GetMedia(); }
    CVideoBackend& Backend() const { return Media().GetBackend(); }
    // A loaded media that stopped playing: the notice and onMediaError.
    void TellPlaybackFailure();
    void SendCompletionEvents();
    // Abandons the load in progress and queues the player's stop and
    // release.
    void QueueRelease();
    // False when the worker did not finish in time.
    bool UnloadMedia();
    void JoinActiveHolders();
    // True when the video was the last activated holder of its buffer.
    bool LeaveActiveHolders();

    VideoPublishable* videoData_ = nullptr;
    WideString baseUrl_;
    WideString auxiliaryUrl_;
    bool loadRequested_ = false;
    float scaleU_ = 1.0f;
    float scaleV_ = 1.0f;
    std::shared_ptr<CompletionLink> completionLink_;
    bool listeningForCompletion_ = false;
    // Counted among the buffer's activated holders.
    bool activeHolder_ = false;
    std::atomic<int32_t> pendingCompletions_{0};
};
