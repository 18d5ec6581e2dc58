// The MPEG audio frame-header sniffer on arbitrary bytes: whatever it finds
// is really there, is the first valid header, carries a rate from the table,
// and the same bytes behind other bytes, or followed by more, give the same
// answer.
#include "Core/Component/MpegAudioSniffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr double kHighestRate = 448 * 1024;

void CheckFound(const uint8_t* data, size_t size, const MpegAudioSniffer& sniffer)
{
    const uint32_t header = sniffer.GetHeader();
    const uint8_t bytes[4] = {static_cast<uint8_t>(header >> 24), static_cast<uint8_t>(header >> 16),
                              static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
    const uint8_t* at = std::search(data, data + size, bytes, bytes + 4);
    if (at == data + size)
        __builtin_trap(); // a header that is not in the data
    const double rate = sniffer.GetBitRate();
    if (!(rate > 0 && rate <= kHighestRate) || rate != MpegAudioSniffer::BitRateOf(header))
        __builtin_trap();
    // Nothing before it is a header.
    MpegAudioSniffer before;
    before.Analyse(data, (at - data) + 3);
    if (before.Found())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    MpegAudioSniffer sniffer;
    sniffer.Analyse(data, static_cast<int64_t>(size));
    if (sniffer.Found())
        CheckFound(data, size, sniffer);
    else if (sniffer.GetBitRate() != 0 || sniffer.GetKind() != MpegAudioSniffer::kNone)
        __builtin_trap();

    // Behind a byte that starts no header, and followed by a few more bytes.
    std::vector<uint8_t> moved(size + 5, 0xFF);
    moved[0] = 0x00;
    std::copy(data, data + size, moved.begin() + 1);
    MpegAudioSniffer again;
    again.Analyse(moved.data(), static_cast<int64_t>(size) + 1);
    if (again.Found() != sniffer.Found() || again.GetBitRate() != sniffer.GetBitRate())
        __builtin_trap();
    if (sniffer.Found()) {
        again.Analyse(moved.data(), static_cast<int64_t>(moved.size()));
        if (again.GetHeader() != sniffer.GetHeader())
            __builtin_trap();
    }
    return 0;
}
