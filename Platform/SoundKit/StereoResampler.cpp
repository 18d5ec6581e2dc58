/*
 * Steps a fractional position through the input and blends the two frames around it, keeping the
 * last frame of a block so that the next one joins on to it; equal rates are copied straight
 * through.
 */
#include "Platform/SoundKit/StereoResampler.h"

namespace SoundKit {

StereoResampler::StereoResampler(int32_t fromRate, int32_t toRate)
    : step_(static_cast<double>(fromRate) / static_cast<double>(toRate))
{
}

void StereoResampler::Reset()
{
    position_ = 0;
    havePrevious_ = false;
}

size_t StereoResampler::MaxOutput(size_t count) const
{
    return static_cast<size_t>(static_cast<double>(count + 1) / step_) + 2;
}

void StereoResampler::Process(const float* frames, size_t count, std::vector<float>& out)
{
    if (count == 0)
        return;
    if (step_ == 1.0) {
        out.insert(out.end(), frames, frames + 2 * count);
        return;
    }
    if (!havePrevious_) {
        previous_[0] = frames[0];
        previous_[1] = frames[1];
        havePrevious_ = true;
        ++frames;
        ++frames;
        --count;
    }
    // Frame 0 is the previous block's last; frame k > 0 is frames[k - 1].
    auto at = [&](size_t k, int side) { return k == 0 ? previous_[side] : frames[2 * (k - 1) + side]; };
    // From 22050 to 44100 Hz step_ is 0.5: a first block a, b, c leaves count at 2 and gives a,
    // halfway to b, b, halfway to c. The position reaches 2, goes back to 0, and c is kept.
    while (position_ < static_cast<double>(count)) {
        const auto k = static_cast<size_t>(position_);
        const auto t = static_cast<float>(position_ - static_cast<double>(k));
        for (int side = 0; side < 2; ++side)
            out.push_back(at(k, side) + (at(k + 1, side) - at(k, side)) * t);
        position_ += step_;
    }
    position_ -= static_cast<double>(count);
    if (count > 0) {
        previous_[0] = frames[2 * (count - 1)];
        previous_[1] = frames[2 * (count - 1) + 1];
    }
}

} // namespace SoundKit
