#pragma once
// Finds the first MPEG audio frame header in a block of bytes and answers
// the bit rate it announces, so a progressive download knows how fast the
// media is consumed. One header is taken as proof; no second frame is looked
// for. The bytes are borrowed for the call only.
#include <cstdint>

class MpegAudioSniffer {
public:
    enum Kind : int32_t {
        kNone = 0,
        kMpegAudio = 1,
    };

    MpegAudioSniffer() = default;
    virtual ~MpegAudioSniffer() = default;

    // Scans data[0, length) and, when a header is there, works out its bit
    // rate. A negative length or null data scans nothing.
    void Analyse(const uint8_t* data, int64_t length);
    bool Found() const noexcept { return kind_ != kNone; }
    int32_t GetKind() const noexcept { return kind_; }
    // Bits per second; 0 until a header is found.
    double GetBitRate() const noexcept { return bitRate_; }
    // The header found, its first byte in the top eight bits.
    uint32_t GetHeader() const noexcept { return header_; }

    // The bit rate of a header in bits per second (kbit/s times 1024), from
    // the table by its version bit, layer bits and bit-rate index; 0 where the
    // table has no rate.
    static double BitRateOf(uint32_t header) noexcept;

protected:
    void Scan();
    // Whether the four bytes at the offset form a valid header; sets the
    // header found when they do.
    bool IsMpegAudioHeader(int64_t offset);
    void ComputeBitRate();

private:
    const uint8_t* data_ = nullptr;
    int64_t length_ = 0;
    int32_t kind_ = kNone;
    uint32_t header_ = 0;
    double bitRate_ = 0;
};
