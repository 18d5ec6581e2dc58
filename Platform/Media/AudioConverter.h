#pragma once
// Resamples decoded audio to stereo float frames at one output rate,
// following changes of the input's layout or rate. Raises MediaError.
#include <cstdint>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace Media {

class AudioConverter {
public:
    explicit AudioConverter(int32_t outputRate);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    // Appends the frame's audio, converted, to `out` (left, right, ...).
    void Convert(const AVFrame* audio, std::vector<float>& out);
    // Forgets buffered input (after a seek).
    void Reset();
    int32_t GetOutputRate() const { return outputRate_; }

private:
    void Configure(const AVFrame* audio);

    int32_t outputRate_;
    SwrContext* resampler_ = nullptr;
    int inputRate_ = 0;
    int inputFormat_ = -1;
    int inputChannels_ = 0;
};

} // namespace Media
