#include "Core/Component/MpegAudioSniffer.h"

#include <array>

namespace {

constexpr int kBitRateRows = 7;
constexpr int kBitRateColumns = 16;

// kbit/s by row (the version's low bit times 3 plus the layer bits) and
// bit-rate index. Row 0 is the reserved layer; index 0 (free format) and 15
// (bad) name no rate.
constexpr std::array<std::array<uint16_t, kBitRateColumns>, kBitRateRows> kBitRates{{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},       // MPEG-2 layer III
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},       // MPEG-2 layer II
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},  // MPEG-2 layer I
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},   // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},  // MPEG-1 layer II
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0} // MPEG-1 layer I
}};

constexpr double kBitsPerKilobit = 1024.0;

} // namespace

void MpegAudioSniffer::Analyse(const uint8_t* data, int64_t length)
{
    data_ = data;
    length_ = data ? length : 0;
    header_ = 0;
    bitRate_ = 0;
    Scan();
    if (kind_ == kMpegAudio)
        ComputeBitRate();
}

void MpegAudioSniffer::Scan()
{
    kind_ = kNone;
    for (int64_t i = 0; i < length_; ++i) {
        if (IsMpegAudioHeader(i)) {
            kind_ = kMpegAudio;
            return;
        }
    }
}

bool MpegAudioSniffer::IsMpegAudioHeader(int64_t offset)
{
    if (offset < 0 || offset >= length_ - 3 || data_[offset] != 0xFF)
        return false;
    const uint32_t b = data_[offset + 1];
    const uint32_t c = data_[offset + 2];
    const uint32_t d = data_[offset + 3];
    const bool syncBits = b > 223;
    const bool knownVersion = ((b >> 3) & 3) != 1;
    const bool knownLayer = (b & 6) != 0;
    const bool ratedIndex = c > 15 && c < 240;
    const bool knownSampleRate = ((c >> 2) & 3) != 3;
    const bool knownEmphasis = (d & 3) != 2;
    if (!(syncBits && knownVersion && knownLayer && ratedIndex && knownSampleRate && knownEmphasis))
        return false;
    header_ = 0xFF000000u | b << 16 | c << 8 | d;
    return true;
}

void MpegAudioSniffer::ComputeBitRate()
{
    bitRate_ = BitRateOf(header_);
}

double MpegAudioSniffer::BitRateOf(uint32_t header) noexcept
{
    const uint32_t row = ((header >> 19) & 1) * 3 + ((header >> 17) & 3);
    const uint32_t column = (header >> 12) & 15;
    if (row >= kBitRateRows || column >= kBitRateColumns)
        return 0;
    return kBitRates[row][column] * kBitsPerKilobit;
}
