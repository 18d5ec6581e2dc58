/*
 * Opens a stereo float device whose callback runs the mixer on SDL's audio thread. Open begins by
 * closing what was open, and Close undoes just the steps that succeeded, so it also serves a
 * failed Open and repeated calls. The mixer is held by pointer and must outlive the open device.
 */
#include "Platform/SoundKit/SdlAudioOutput.h"

#include "Platform/SoundKit/Mixer.h"
#include "Platform/SoundKit/QuietAlsa.h"

#include <SDL.h>

#include <algorithm>

namespace SoundKit {

SdlAudioOutput::~SdlAudioOutput()
{
    Close();
}

bool SdlAudioOutput::Open(int32_t rate, Mixer& mixer)
{
    Close();
    SilenceAlsaErrorPrinting();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    subsystemStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioOutput::Fill;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        // Gives back the audio subsystem started above.
        Close();
        return false;
    }
    // SDL opens devices paused; no callback asks for sound before this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Close()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

void SdlAudioOutput::Fill(void* mixer, unsigned char* stream, int bytes)
{
    // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
    const auto frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    try {
        static_cast<Mixer*>(mixer)->Mix(out, frames);
    } catch (...) {
        // Nothing may leave SDL's thread: a failed mix is heard as silence.
        std::fill(out, out + 2 * frames, 0.0f);
    }
}

} // namespace SoundKit
