#pragma once
// Brings stereo frames from a sound's rate to the output rate by linear
// interpolation, carrying its place from one block to the next.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SoundKit {

class StereoResampler {
public:
    StereoResampler(int32_t fromRate, int32_t toRate);
    // Appends the output frames for the input frames to out.
    void Process(const float* frames, size_t count, std::vector<float>& out);
    // Forgets the previous block (after a jump in the input).
    void Reset();
    // At most this many output frames for count input frames.
    size_t MaxOutput(size_t count) const;

private:
    double step_;
    double position_ = 0;
    bool havePrevious_ = false;
    float previous_[2] = {0, 0};
};

} // namespace SoundKit
