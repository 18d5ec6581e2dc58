/*
 * Reads PCM frames from a WAVE file at the place its parser found. frame_ is the next frame to
 * give, while positioned_ says whether the file itself stands there; SeekFrame changes just these
 * two, and Decode moves the file when it has to. The KitFile is borrowed and must outlive the
 * decoder.
 */
#include "Platform/SoundKit/WaveDecoder.h"

#include <algorithm>
#include <stdexcept>

namespace SoundKit {
namespace {

class KitFileWaveBytes : public WaveBytes {
public:
    explicit KitFileWaveBytes(KitFile& file) : file_(file), size_(file.Size()) {}
    // An unknown (negative) size becomes 0, which Open refuses.
    uint64_t Size() const override { return size_ < 0 ? 0 : static_cast<uint64_t>(size_); }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        // All or nothing: a short read counts as a failure.
        return offset <= Size() && file_.SeekTo(static_cast<int64_t>(offset)) && file_.Read(out, count) == count;
    }

private:
    KitFile& file_;
    int64_t size_;
};

int32_t SignedLe(const unsigned char* at, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(at[i]) << (8 * i);
    // Moves the sign bit to the top and back down: bytes 00 80 make 0x8000, which shifted up by 16
    // and down again is -32768.
    const int unused = 32 - 8 * bytes;
    return static_cast<int32_t>(value << unused) >> unused;
}

} // namespace

std::unique_ptr<WaveDecoder> WaveDecoder::Open(KitFile& file, std::string& whyNot)
{
    KitFileWaveBytes bytes(file);
    if (bytes.Size() == 0) {
        whyNot = "WAVE file size unknown or empty";
        return nullptr;
    }
    WaveParseResult parsed = ParseWave(bytes);
    if (!parsed.ok) {
        whyNot = parsed.error;
        return nullptr;
    }
    return std::unique_ptr<WaveDecoder>(new WaveDecoder(file, parsed.layout));
}

WaveDecoder::WaveDecoder(KitFile& file, const WaveLayout& layout) : file_(file), layout_(layout) {}

int32_t WaveDecoder::SampleRate() const
{
    return static_cast<int32_t>(layout_.sampleRate);
}

int64_t WaveDecoder::LengthFrames() const
{
    return static_cast<int64_t>(layout_.Frames());
}

float WaveDecoder::Sample(const unsigned char* at) const
{
    switch (layout_.bitsPerSample) {
    case 8:
        // 8-bit samples are unsigned around 128: 0 gives -1.0, 128 gives 0 and 192 gives 0.5.
        return (static_cast<int>(at[0]) - 128) / 128.0f;
    case 16:
        return static_cast<float>(SignedLe(at, 2)) / 32768.0f;
    case 24:
        return static_cast<float>(SignedLe(at, 3)) / 8388608.0f;
    default:
        return static_cast<float>(static_cast<double>(SignedLe(at, 4)) / 2147483648.0);
    }
}

size_t WaveDecoder::Decode(float* out, size_t maxFrames)
{
    const int64_t left = LengthFrames() - frame_;
    const size_t frames = static_cast<size_t>(std::clamp<int64_t>(left, 0, static_cast<int64_t>(maxFrames)));
    if (frames == 0)
        return 0;
    if (!positioned_) {
        const uint64_t at = layout_.dataOffset + static_cast<uint64_t>(frame_) * layout_.blockAlign;
        if (!file_.SeekTo(static_cast<int64_t>(at)))
            throw std::runtime_error("WAVE data cannot be positioned");
        positioned_ = true;
    }
    bytes_.resize(frames * layout_.blockAlign);
    const size_t readBytes = file_.Read(bytes_.data(), bytes_.size());
    const size_t got = readBytes / layout_.blockAlign;
    // With 4-byte frames, 10 bytes read give 2 frames and leave the file 2 bytes into the third,
    // so the next call seeks back to where that frame starts.
    if (readBytes % layout_.blockAlign != 0)
        positioned_ = false;
    // The layout still promised frames here, so getting no whole one is an error, not the end.
    if (got == 0)
        throw std::runtime_error("WAVE data ends before its length");
    const int sampleBytes = layout_.bitsPerSample / 8;
    // Two slots are enough: the parser refuses more than two channels.
    float samples[2];
    for (size_t frame = 0; frame < got; ++frame) {
        const unsigned char* at = bytes_.data() + frame * layout_.blockAlign;
        for (int channel = 0; channel < layout_.channels; ++channel)
            samples[channel] = Sample(at + channel * sampleBytes);
        StoreStereo(out, frame, samples, layout_.channels);
    }
    frame_ += static_cast<int64_t>(got);
    return got;
}

bool WaveDecoder::SeekFrame(int64_t frame)
{
    frame_ = std::clamp<int64_t>(frame, 0, LengthFrames());
    positioned_ = false;
    return true;
}

} // namespace SoundKit
