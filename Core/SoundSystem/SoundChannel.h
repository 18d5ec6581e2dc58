#pragma once
// One open sound stream of the sound system: binds a stream id to the
// engine stream holding the encoded sound, to the kit stream decoded from it
// and to the kit voice playing it. Keeps volume and pan while no voice
// exists, and serves the kit's file reads of its stream. Only the sound
// system makes and deletes channels.
#include "Core/SoundSystem/StopDeadlines.h"
#include "Platform/SoundKit/SoundKit.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class Stream;

class SoundChannel {
public:
    // Its close waits at most until one deadline of `deadlines`.
    SoundChannel(Stream* stream, int32_t id, bool loop, float startOffsetSeconds,
                 std::shared_ptr<StopDeadlines> deadlines = StopDeadlines::SteadyClock());
    // Stops the voice and closes the kit stream; the engine stream stays.
    virtual ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    virtual void Setup(Stream* stream, int32_t id, bool loop, float startOffsetSeconds);
    virtual void Open(float volume, float pan);
    virtual int32_t GetId() const;
    virtual SoundKit::Stream* GetKitStream() const;
    virtual bool HasEnded() const;
    virtual int32_t GetLengthMs() const;
    virtual void Play();
    virtual void SetPaused(bool paused);
    virtual void Stop();
    virtual void Seek(float seconds);
    virtual void SetVolume(float volume);
    virtual void SetPan(float pan);
    virtual void FileClose();
    virtual int32_t FileRead(void* buffer, int32_t size);
    virtual int32_t FileSeek(int32_t position, int32_t mode);
    virtual int32_t FileTell();
    virtual void OnEnd();

    // The destructor's work, done once, on the calling thread: the sound
    // system calls it where it closes the id, so a kit thread still holding
    // the channel never has to end its own decoder. Once it returns, no file
    // callback reaches the engine stream.
    void Shutdown();
    // The kit voice, -1 while none.
    int32_t GetKitVoice() const;
    // Why the kit would not open the stream; empty when it did.
    std::string GetRefusal() const;
    // Why the kit stream stopped decoding; empty while it decodes.
    std::string GetFailure() const;

private:
    // Runs a file operation on the engine stream unless it was released;
    // answers `released` when it was.
    int32_t UseStream(int32_t released, const std::function<int32_t(Stream&)>& operation);

    // Guards the control state (kit stream, voice, volume, pan).
    mutable std::recursive_mutex controlLock_;
    // One file operation at a time on the engine stream.
    std::mutex fileOperationLock_;
    // Guards the engine stream's pointer and the count of operations using
    // it, which a shutdown waits for (bounded: a read may block).
    std::mutex streamLock_;
    std::condition_variable streamIdle_;
    int32_t streamUsers_ = 0;
    bool streamReleased_ = false;
    Stream* stream_ = nullptr;
    int32_t id_ = 0;
    int32_t startOffsetMs_ = 0;
    uint32_t openMode_ = SoundKit::kLoopOff;
    SoundKit::Stream* kitStream_ = nullptr;
    std::string refusal_;
    int32_t kitVoice_ = SoundKit::kNoVoice;
    int32_t pan_ = 0;
    int32_t volume_ = 0;
    std::atomic<bool> ended_{false};
    bool shutDown_ = false;
    const std::shared_ptr<StopDeadlines> deadlines_;
};
