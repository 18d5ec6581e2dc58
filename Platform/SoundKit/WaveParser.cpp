/*
 * Walks the chunks of a RIFF/WAVE file and yields where its PCM data lies and how it is laid out,
 * or a reason for refusing it. ParseWave checks the outer header, then steps from chunk to chunk,
 * handing the format to ReadFormat and noting the place of the data without reading the samples.
 * The format must come before the data, and neither may appear twice.
 */
#include "Platform/SoundKit/WaveParser.h"

#include <cstring>

namespace SoundKit {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint64_t kRiffHeaderBytes = 12;
constexpr uint64_t kChunkHeaderBytes = 8;
constexpr uint64_t kPcmFormatBytes = 16;
// Larger format chunks carry extensions the PCM reader never needs; a
// length past this is not a format chunk of a sound we play.
constexpr uint64_t kMaxFormatBytes = 1024;
constexpr uint32_t kMinSampleRate = 1000;
constexpr uint32_t kMaxSampleRate = 384000;
constexpr uint16_t kMaxChannels = 2;

uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const unsigned char* p)
{
    // Each byte is widened before its shift: a top byte of 0x80 or more moved up by 24 would not
    // fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

WaveParseResult Refuse(std::string why)
{
    WaveParseResult result;
    result.error = std::move(why);
    return result;
}

// Checks the PCM fields and fills the layout; empty text when they hold.
std::string ReadFormat(const unsigned char* body, WaveLayout& layout)
{
    if (Le16(body) != kFormatPcm)
        return "WAVE format is not PCM";
    layout.channels = Le16(body + 2);
    layout.sampleRate = Le32(body + 4);
    const uint32_t byteRate = Le32(body + 8);
    layout.blockAlign = Le16(body + 12);
    layout.bitsPerSample = Le16(body + 14);
    if (layout.channels == 0 || layout.channels > kMaxChannels)
        return "WAVE channel count out of range";
    if (layout.sampleRate < kMinSampleRate || layout.sampleRate > kMaxSampleRate)
        return "WAVE sample rate out of range";
    const uint16_t bits = layout.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "WAVE sample size unsupported";
    // Stereo at 16 bits needs 2 * 2 = 4 bytes a frame, and at 44100 Hz a byte rate of 176400.
    // Channels and bits are nonzero by now, so an accepted blockAlign is too; ParseWave and
    // WaveDecoder divide by it.
    if (layout.blockAlign != layout.channels * (bits / 8))
        return "WAVE block size does not match its channels and sample size";
    if (uint64_t{byteRate} != uint64_t{layout.sampleRate} * layout.blockAlign)
        return "WAVE byte rate does not match its sample rate and block size";
    return {};
}

} // namespace

bool LooksLikeWave(const unsigned char* head, size_t count)
{
    return count >= kRiffHeaderBytes && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

WaveParseResult ParseWave(WaveBytes& bytes)
{
    const uint64_t fileBytes = bytes.Size();
    unsigned char header[kRiffHeaderBytes];
    if (fileBytes < kRiffHeaderBytes || !bytes.ReadAt(0, header, sizeof header))
        return Refuse("WAVE file shorter than its header");
    if (!LooksLikeWave(header, sizeof header))
        return Refuse("not a RIFF/WAVE file");
    const uint64_t riffBytes = Le32(header + 4);
    // The length counts from byte 8, so it takes in at least the 4 bytes of "WAVE". The file may
    // be longer than that; bytes past end are not looked at.
    if (riffBytes < 4 || riffBytes > fileBytes - 8)
        return Refuse("RIFF length does not match the file");
    const uint64_t end = 8 + riffBytes;

    WaveParseResult result;
    WaveLayout& layout = result.layout;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t at = kRiffHeaderBytes;
    // at never passes end, so the unsigned difference cannot wrap; a remainder of fewer than 8
    // bytes is ignored.
    while (end - at >= kChunkHeaderBytes) {
        unsigned char chunk[kChunkHeaderBytes];
        if (!bytes.ReadAt(at, chunk, sizeof chunk))
            return Refuse("WAVE chunk header unreadable");
        const uint64_t length = Le32(chunk + 4);
        const uint64_t body = at + kChunkHeaderBytes;
        if (length > end - body)
            return Refuse("WAVE chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (haveFormat)
                return Refuse("WAVE file has two format chunks");
            if (length < kPcmFormatBytes || length > kMaxFormatBytes)
                return Refuse("WAVE format chunk length out of range");
            // The extra bytes of a longer format chunk are stepped over unread.
            unsigned char format[kPcmFormatBytes];
            if (!bytes.ReadAt(body, format, sizeof format))
                return Refuse("WAVE format chunk unreadable");
            if (std::string why = ReadFormat(format, layout); !why.empty())
                return Refuse(std::move(why));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The whole-frames check below divides by blockAlign, which is known only once the
            // format is read.
            if (!haveFormat)
                return Refuse("WAVE data chunk before its format chunk");
            if (haveData)
                return Refuse("WAVE file has two data chunks");
            if (length % layout.blockAlign != 0)
                return Refuse("WAVE data length is not a whole number of frames");
            layout.dataOffset = body;
            layout.dataBytes = length;
            haveData = true;
        }
        // Chunks are padded to even lengths; a pad byte missing at the very
        // end is harmless.
        at = body + length + (length & 1);
        // A chunk of 5 bytes at 44 moves on to 50; with its pad byte missing, end is 49, and at is
        // drawn back to it to keep the subtraction in the loop condition from wrapping.
        if (at > end)
            at = end;
    }
    if (!haveFormat)
        return Refuse("WAVE file has no format chunk");
    if (!haveData)
        return Refuse("WAVE file has no data chunk");
    result.ok = true;
    return result;
}

} // namespace SoundKit
