#pragma once
// How the sound and music components reach their player's sound system
// without knowing the player: the player's layer installs a finder that
// answers a player id with its sound output. Streams are driven by 32-bit
// ids the caller holds (SoundStreamIds); volumes 0..100, pans -100..100,
// times in seconds. An operation on an id that is not open does nothing and
// answers 0.
#include <cstdint>
#include <string>

class Stream;

class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    // The stream stays the caller's: it deletes it after CloseStream.
    virtual void OpenStream(Stream* stream, int32_t id, bool loop, float startOffset, float volume, float pan) = 0;
    virtual void CloseStream(int32_t id) = 0;
    virtual void Play(int32_t id) = 0;
    virtual void SetPaused(int32_t id, bool paused) = 0;
    virtual void Stop(int32_t id) = 0;
    virtual void Seek(int32_t id, float seconds) = 0;
    virtual void SetVolume(int32_t id, float volume) = 0;
    virtual void SetPan(int32_t id, float pan) = 0;
    virtual bool HasEnded(int32_t id) = 0;
    virtual int32_t GetLengthMs(int32_t id) = 0;
    // Why the output would not play the stream opened under the id (its
    // bytes are no sound it knows, say); empty when it plays it or the id
    // is not open.
    virtual std::string GetRefusal(int32_t) { return std::string(); }
    // Why the stream under the id stopped decoding (its bytes went bad on
    // the way); empty while it decodes, after its end, or when not open.
    virtual std::string GetFailure(int32_t) { return std::string(); }
};

namespace SoundOutputs {
using Finder = ISoundOutput* (*)(int32_t playerId);
// Replaces the finder; answers the one it replaced.
Finder Install(Finder finder);
// The player's sound output; null without a finder or an output.
ISoundOutput* Find(int32_t playerId);
// The stream's length in seconds as the output reads it, from a channel
// opened under an id of its own and closed again at once, unplayed.
float ProbeLengthSeconds(ISoundOutput& output, Stream& stream);
} // namespace SoundOutputs
