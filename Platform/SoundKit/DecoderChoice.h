#pragma once
// Picks the decoder for a kit file from its first bytes: RIFF/WAVE, Ogg or
// MPEG audio.
#include "Platform/SoundKit/AudioDecoder.h"
#include "Platform/SoundKit/KitFile.h"

#include <memory>
#include <string>

namespace SoundKit {

// The decoder positioned at the sound's start, or null with the reason.
std::unique_ptr<AudioDecoder> OpenDecoder(KitFile& file, std::string& whyNot);

} // namespace SoundKit
