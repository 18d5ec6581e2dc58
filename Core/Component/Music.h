#pragma once
// Streamed music: a sound file read from a URL (RemoteSrc, relative to the
// presentation's base URL) while it plays. The bytes arrive in a music
// stream buffer downloading on a thread of its own; once it has buffered,
// the music opens a channel on its player's sound output over it and plays
// it by its play state. The download's notices become onConnect,
// onBuffered, onMediaComplete and onMediaError events, sent to the
// presentation on the control thread.
#include "Core/Component/Asset.h"
#include "Core/Component/MusicStreamBuffer.h"
#include "Core/Component/SharedBufferHolder.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

#include <cstdint>
#include <memory>
#include <optional>

class ISoundOutput;
class MusicPublishable;

class CMusic : public CAsset, public SharedBufferHolder<CMusicStreamBuffer>, public IMusicComponent {
public:
    enum PlayState : int32_t { kPlaying = 0, kPaused = 1, kStopped = 2 };
    static constexpr int32_t kNoStream = -1;
    // The longest MeasureDuration waits for a download to end.
    static constexpr uint32_t kMeasureWaitMs = 30000;

    CMusic();
    ~CMusic() override;

    void Initialize(int32_t playerId, int32_t presentationId) override;
    void CopyFrom(const CAsset* other) override;
    void FinishUpdate(FrameContext& frame) override;
    void OnParentActiveChanged(bool parentActive) override;
    void OnActivationChanged(bool activated) override;
    void PauseTree() override;
    void ResumeTree() override;
    Publishable* CreatePublishable() override;
    bool HasSharedBuffer() const override { return true; }
    void GetSharedBufferGuid(Guid& guid) const override;
    void SetSharedBufferGuid(const Guid& guid) override;

    // IMusicComponent: the base URL, and the download started once.
    void SetBaseUrl(const WideString& url) override { SetSourceUrl(url); }
    void SetDecodedByteAccount(std::shared_ptr<DecodedByteAccount> account) override { account_ = std::move(account); }
    void StartStream() override;
    bool IsStreamReady() override;

    virtual void Assign(const CMusic& other);
    // Downloads the URL to its end (waiting at most kMeasureWaitMs) and
    // sets Duration from what the sound output reads of it.
    virtual void MeasureDuration(const WideString& url);
    virtual float GetBalance();
    virtual void SetBalance(float value);
    virtual bool GetLoop();
    virtual void SetLoop(bool loop);
    virtual float GetVolume();
    virtual void SetVolume(float value);
    virtual void Pause();
    virtual void Stop();
    virtual void Play();
    virtual void Seek(float seconds);
    virtual void SetSourceUrl(const WideString& url);
    virtual void SetRemoteSrcText(const WideString& url);
    virtual void StartBuffering();
    virtual bool IsBuffered();
    virtual bool HasError();
    virtual bool IsComplete();
    virtual bool IsConnected();
    // Sends the event to the music's presentation now.
    virtual void SendEvent(int32_t eventId);
    virtual void Reset();
    virtual void AssignData(const CMusic& other);

    int32_t GetPlayState() const noexcept { return playState_; }
    int32_t GetStreamId() const noexcept { return streamId_; }
    const WideString& GetSourceUrl() const noexcept { return baseUrl_; }

private:
    MusicPublishable& MusicData() const;
    void CloseChannel();
    // Opens the channel at its cue, or at the place a seek asked for, and
    // plays it.
    // The channel's decoder gave up: told, the channel closed and the
    // stream abandoned. False while it decodes.
    bool StopIfDecodingFailed();
    void OpenChannel();
    void SendQueuedEvents();
    // The music's URL, or empty when the presentation may not reach it.
    WideString ResolveUrl(const WideString& remote) const;
    void SwitchBuffer(const QVSharedPtr<CMusicStreamBuffer>& buffer);

    MusicPublishable* musicData_ = nullptr;
    ISoundOutput* output_ = nullptr;
    int32_t playState_ = kStopped;
    int32_t savedPlayState_ = kStopped;
    int32_t streamId_ = kNoStream;
    // The channel's decoder began on a download still arriving: it cannot
    // move back, so a rewind or a seek opens the channel again instead.
    bool openedWhileArriving_ = false;
    // The output's refusal of the music's bytes is told once per source.
    bool toldRefusal_ = false;
    // Where the next channel starts, in seconds, when a seek chose it.
    std::optional<float> seekedTo_;
    WideString baseUrl_;
    std::shared_ptr<DecodedByteAccount> account_;
};
