/*
 * Mixes two sine sounds into one, encodes the result as MP3 and writes it into the folder, leaving
 * a music.mp3 that is already there untouched.
 */
#include "samples/GeneratedAudio.h"
#include "samples/SampleScenes.h"

#include <fstream>

void WriteSampleMusic(const std::filesystem::path& folder)
{
    const std::filesystem::path music = folder / "music.mp3";
    if (std::filesystem::exists(music))
        return;
    // Four seconds of a soft two-note chord, looped by the samples.
    PcmSound low = SineSound(44100, 2, 4 * 44100, 220.0, 0.15);
    const PcmSound high = SineSound(44100, 2, 4 * 44100, 330.0, 0.10);
    // Both sounds are made with the same rate, channels and length, so one index fits both. The
    // cast does not clamp: louder tones could wrap around.
    for (size_t i = 0; i < low.samples.size(); ++i)
        low.samples[i] = static_cast<int16_t>(low.samples[i] + high.samples[i]);
    const std::vector<uint8_t> bytes = Mp3File(low, 128);
    std::ofstream out(music, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
