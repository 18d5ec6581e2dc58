/*
 * Builds a playable WAVE file in memory by appending each header field in file order and then
 * copying the samples behind them.
 */
#include "Core/PluginQVS/WaveImage.h"

#include <cstring>

namespace {
// Appends the lowest bytes first, as RIFF requires; higher bytes beyond the requested width are
// cut off.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The array of 5 is four characters and the terminator, which is not written.
void PutText(std::vector<uint8_t>& out, const char (&text)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(text[i]));
}
} // namespace

std::vector<uint8_t> MakeWaveImage(const PcmFormat& format, const uint8_t* pcm, uint32_t count)
{
    constexpr uint32_t kHeaderBytes = 44;
    // Wrapping 32-bit products, truncating division: what stored files hold.
    const uint32_t bytesPerSecond = format.bitsPerSample * format.samplesPerSecond * format.channels / 8;
    // Bytes per sample frame: 16 bits in 2 channels give 4.
    const uint32_t blockAlign = format.bitsPerSample * format.channels / 8;
    std::vector<uint8_t> out;
    out.reserve(size_t{kHeaderBytes} + count);
    PutText(out, "RIFF");
    // RIFF's size leaves out its own first 8 bytes, hence 44 - 8 = 36.
    Put(out, count + 36, 4);
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, format.channels, 2);
    Put(out, format.samplesPerSecond, 4);
    Put(out, bytesPerSecond, 4);
    Put(out, blockAlign, 2);
    Put(out, format.bitsPerSample, 2);
    PutText(out, "data");
    Put(out, count, 4);
    if (count > 0)
        out.insert(out.end(), pcm, pcm + count);
    return out;
}
