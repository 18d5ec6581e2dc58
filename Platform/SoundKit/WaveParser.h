#pragma once
// The RIFF/WAVE reader: finds the PCM format and the sample data of a WAVE
// file, checking every chunk length and format field against the bytes
// really there. Anything it cannot vouch for is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

namespace SoundKit {

// Random access to the file's bytes.
class WaveBytes {
public:
    virtual ~WaveBytes() = default;
    // The whole file's size.
    virtual uint64_t Size() const = 0;
    // True when all count bytes at offset were read.
    virtual bool ReadAt(uint64_t offset, void* out, size_t count) = 0;
};

struct WaveLayout {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;

    uint64_t Frames() const { return blockAlign ? dataBytes / blockAlign : 0; }
};

struct WaveParseResult {
    bool ok = false;
    WaveLayout layout;
    // Why the file was refused.
    std::string error;
};

// Whether the first bytes look like a RIFF/WAVE file (at least 12 given).
bool LooksLikeWave(const unsigned char* head, size_t count);

WaveParseResult ParseWave(WaveBytes& bytes);

} // namespace SoundKit
