#pragma once
// The RIFF/WAVE file image around raw PCM bytes: a 44-byte header, then the
// samples, as the sound kit plays it.
#include <cstdint>
#include <vector>

struct PcmFormat {
    uint32_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t bitsPerSample = 0;
};

// The header's rates are formed in 32 bits as stored files carry them.
std::vector<uint8_t> MakeWaveImage(const PcmFormat& format, const uint8_t* pcm, uint32_t count);
