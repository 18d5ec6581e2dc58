#pragma once
// One sound's decoder: interleaved stereo float frames (-1..1) at the
// sound's own rate. A decoder is used by one thread at a time; decode
// failures raise std::runtime_error.
#include <cstddef>
#include <cstdint>

namespace SoundKit {

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    virtual int32_t SampleRate() const = 0;
    // -1 when the length is unknown.
    virtual int64_t LengthFrames() const = 0;
    // Up to maxFrames stereo frames into out (2 x maxFrames floats); 0 at
    // the end.
    virtual size_t Decode(float* out, size_t maxFrames) = 0;
    // Where decoding goes on; false when the sound cannot go there.
    virtual bool SeekFrame(int64_t frame) = 0;

protected:
    AudioDecoder() = default;
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
};

// Spreads mono to both sides and keeps the first two of more channels.
inline void StoreStereo(float* out, size_t frame, const float* samples, int32_t channels)
{
    out[2 * frame] = samples[0];
    out[2 * frame + 1] = channels > 1 ? samples[1] : samples[0];
}

} // namespace SoundKit
