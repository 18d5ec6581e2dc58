#pragma once
// The engine's only door to the sound kit. Every player has one; the sound
// and music components drive their streams through it by 32-bit stream ids
// (see SoundStreamIds for ids nobody else holds). All sound systems share
// the process-wide channel table, and all kit file access goes to the
// engine's own streams through the table. A sound system sees and acts on
// only the channels it opened itself: another player's ids count as not
// open, and its going away closes only its own channels.
//
// Volumes 0..100, pans -100..100, times in seconds. An operation on an id
// that is not open does nothing and answers 0.
#include "Core/Component/SoundOutput.h"
#include "Core/SoundSystem/StopDeadlines.h"

#include <cstdint>
#include <memory>

class Stream;

class SoundSystem : public ISoundOutput {
public:
    // The first sound system of the process initialises the kit. Closing a
    // stream waits at most until one deadline of `deadlines`.
    explicit SoundSystem(std::shared_ptr<StopDeadlines> deadlines = StopDeadlines::SteadyClock());
    // Closes this system's channels; the last one closes the kit.
    ~SoundSystem() override;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    virtual void Init();
    // The stream stays the caller's: it deletes it after CloseStream.
    void OpenStream(Stream* stream, int32_t id, bool loop, float startOffset, float volume, float pan) override;
    void CloseStream(int32_t id) override;
    virtual void CloseAll();
    void Play(int32_t id) override;
    virtual void PlayAll();
    void SetPaused(int32_t id, bool paused) override;
    virtual void SetPausedAll(bool paused);
    void Stop(int32_t id) override;
    virtual void StopAll();
    void Seek(int32_t id, float seconds) override;
    void SetVolume(int32_t id, float volume) override;
    virtual void SetVolumeAll(float volume);
    void SetPan(int32_t id, float pan) override;
    virtual void SetPanAll(float pan);
    virtual void SetMasterVolume(float volume);
    bool HasEnded(int32_t id) override;
    int32_t GetLengthMs(int32_t id) override;
    std::string GetRefusal(int32_t id) override;
    std::string GetFailure(int32_t id) override;

    // Live sound systems in the process.
    static int32_t GetInstanceCount();

private:
    const std::shared_ptr<StopDeadlines> deadlines_;
};
