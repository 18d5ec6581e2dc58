#pragma once
// Plays the mixer through an SDL audio device: SDL's audio thread asks the
// mixer for each buffer.
#include <cstdint>

namespace SoundKit {

class Mixer;

class SdlAudioOutput {
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // False when SDL has no audio device to give.
    bool Open(int32_t rate, Mixer& mixer);
    // Stops the device; SDL's audio thread has ended when this returns.
    void Close();

private:
    static void Fill(void* mixer, unsigned char* stream, int bytes);

    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
};

} // namespace SoundKit
