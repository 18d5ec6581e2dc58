#pragma once
// Sounds made by code for the samples and the sound tests: 16-bit PCM signals, and the
// files that carry them as RIFF/WAVE, Ogg Vorbis (libvorbisenc) and MPEG
// layer 3 (LAME).
#include <cstddef>
#include <cstdint>
#include <vector>

struct PcmSound {
    int32_t rate = 44100;
    int32_t channels = 2;
    // Interleaved.
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Every frame holds the same value on each side.
PcmSound ConstantSound(int32_t rate, int32_t channels, size_t frames, int16_t left, int16_t right);
// A sine of the given frequency and amplitude (0..1) on every channel.
PcmSound SineSound(int32_t rate, int32_t channels, size_t frames, double hertz, double amplitude);
// Frame i holds i modulo 32768 on every channel: a sample tells where it
// came from.
PcmSound RampSound(int32_t rate, int32_t channels, size_t frames);

// RIFF/WAVE, PCM format, 16-bit; the data chunk follows the format chunk.
std::vector<uint8_t> WaveFile(const PcmSound& sound);
// Where the WAVE writer puts its fields, for tests that spoil them.
struct WaveFileOffsets {
    static constexpr size_t kRiffLength = 4;
    static constexpr size_t kFormatLength = 16;
    static constexpr size_t kFormatTag = 20;
    static constexpr size_t kChannels = 22;
    static constexpr size_t kSampleRate = 24;
    static constexpr size_t kByteRate = 28;
    static constexpr size_t kBlockAlign = 32;
    static constexpr size_t kBitsPerSample = 34;
    static constexpr size_t kDataId = 36;
    static constexpr size_t kDataLength = 40;
    static constexpr size_t kData = 44;
};

// Ogg Vorbis at the given quality (-0.1..1).
std::vector<uint8_t> VorbisFile(const PcmSound& sound, float quality = 0.6f);
// MPEG-1 layer 3 at a constant bit rate, with the LAME tag that lets a
// decoder drop the encoder's delay and padding.
std::vector<uint8_t> Mp3File(const PcmSound& sound, int32_t kilobitsPerSecond = 192);

// Writes value little-endian at the offset.
void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
