#pragma once
// The voices and their mix: each playing voice drains its source's frames,
// scaled by its volume and pan, into one stereo sum scaled by the master
// volume. Voice handles carry a generation, so a handle kept after its voice
// ended never reaches the voice's next stream.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace SoundKit {

class VoiceSource;

class Mixer {
public:
    explicit Mixer(int32_t voices);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Stops every voice, then allows the first usableVoices. With
    // waitForFrames the mix waits for the decoders (a virtual clock);
    // without it a late decoder is heard as silence (a real device).
    void Configure(int32_t usableVoices, bool waitForFrames);

    // A free voice for the source, paused or not; -1 when none is free.
    int32_t Play(const std::shared_ptr<VoiceSource>& stream, bool paused);
    bool Stop(int32_t voice);
    // Stops every voice that plays the source.
    void StopStream(const VoiceSource* stream);
    void StopAll();
    bool SetPaused(int32_t voice, bool paused);
    bool GetPaused(int32_t voice) const;
    bool IsPlaying(int32_t voice) const;
    bool SetVolume(int32_t voice, int32_t volume);
    bool SetPan(int32_t voice, int32_t pan);
    void SetMasterVolume(int32_t volume);
    int32_t GetMasterVolume() const;

    // Mixes frames of interleaved stereo into out, then tells the end
    // callbacks of the streams that played out (outside the mixer's lock).
    void Mix(float* out, size_t frames);

private:
    struct Voice {
        std::shared_ptr<VoiceSource> stream;
        uint32_t generation = 0;
        int32_t volume = 255;
        int32_t pan = 128;
        bool paused = false;
    };
    Voice* Find(int32_t handle);
    // Sets a 0-255 level of the voice (volume or pan).
    bool SetLevel(int32_t handle, int32_t Voice::*level, int32_t value);
    const Voice* Find(int32_t handle) const;
    void MixBlock(float* out, size_t frames, std::vector<std::shared_ptr<VoiceSource>>& ended);

    mutable std::mutex lock_;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    size_t usableVoices_;
    int32_t masterVolume_ = 255;
    bool waitForFrames_ = false;
};

} // namespace SoundKit
