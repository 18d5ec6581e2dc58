#pragma once
// A sound embedded in the presentation, played through its player's sound
// output. Every start opens a channel of its own, so one sound can play
// several overlapping instances (up to ten when polyphonic). Each frame the
// sound hands its volume and balance to its instances and plays, pauses or
// closes them by its play state. Copies share the sound's bytes.
#include "Core/Component/Node.h"
#include "Core/Component/SharedBufferHolder.h"
#include "Core/Component/SoundDataBuffer.h"

#include <cstdint>
#include <map>
#include <memory>

class BufferedMemoryReader;
class ISoundOutput;
class SoundPublishable;

class CSound : public CNode, public SharedBufferHolder<CSoundDataBuffer> {
public:
    enum PlayState : int32_t { kPlaying = 0, kPaused = 1, kStopped = 2 };
    static constexpr int32_t kPolyphonicType = 1;
    static constexpr size_t kMaxPolyphonicInstances = 10;

    CSound();
    ~CSound() override;

    void Initialize(int32_t playerId, int32_t presentationId) override;
    void CopyFrom(const CAsset* other) override;
    void FinishUpdate(FrameContext& frame) override;
    void OnParentActiveChanged(bool parentActive) override;
    void OnActivationChanged(bool activated) override;
    // Saves the play state and pauses; the children are not visited.
    void PauseTree() override;
    void ResumeTree() override;
    // The values given, but the duration stays the one measured of the
    // sound's bytes: a value stored beside them may not be their length.
    void LoadPublishable(const Publishable& source) override;
    Publishable* CreatePublishable() override;
    bool HasSharedBuffer() const override { return true; }
    uint64_t GetDecodedBytes() const override { return GetBuffer()->GetDecodedBytes(); }
    void GetSharedBufferGuid(Guid& guid) const override;
    void SetSharedBufferGuid(const Guid& guid) override;

    virtual void Assign(const CSound& other);
    virtual float GetBalance();
    // -100..100, else 0x80045687.
    virtual void SetBalance(float value);
    virtual bool GetLoop();
    virtual void SetLoop(bool loop);
    virtual float GetVolume();
    // 0..100, else 0x80045687.
    virtual void SetVolume(float value);
    virtual void Pause();
    virtual void Stop();
    virtual void Play();
    // Moves the one instance of a sound that is not polyphonic.
    virtual void Seek(float seconds);
    virtual void SetType(int32_t type);
    virtual int32_t GetType();
    // Duration from the sound's bytes as the sound output reads them; every
    // sound sharing the bytes keeps it.
    virtual void ComputeDuration();
    virtual void SetSoundData(const uint8_t* bytes, int32_t count);
    virtual void GetSoundData(const uint8_t** bytes, int32_t* count);
    virtual void StartInstance();
    virtual void CloseAllInstances();
    virtual void Reset();
    virtual void AssignData(const CSound& other);

    int32_t GetPlayState() const noexcept { return playState_; }
    size_t GetInstanceCount() const noexcept { return instances_.size(); }
    // The stream id of each instance, in start order.
    std::vector<int32_t> GetInstanceIds() const;

private:
    SoundPublishable& SoundData() const;
    void CloseInstance(std::map<int32_t, std::unique_ptr<BufferedMemoryReader>>::iterator instance);

    SoundPublishable* soundData_ = nullptr;
    // Stream id to the reader its channel decodes from.
    std::map<int32_t, std::unique_ptr<BufferedMemoryReader>> instances_;
    ISoundOutput* output_ = nullptr;
    int32_t playState_ = kPlaying;
    int32_t savedPlayState_ = kPlaying;
    // The output's refusal of the sound's bytes is told once, not each play.
    bool toldRefusal_ = false;
};
