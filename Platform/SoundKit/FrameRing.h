#pragma once
// A fixed ring of stereo float frames between a decoder and the mixer. Not
// guarded: its owner locks around it.
#include <cstddef>
#include <vector>

namespace SoundKit {

class FrameRing {
public:
    explicit FrameRing(size_t capacityFrames);
    size_t Capacity() const { return capacity_; }
    size_t Size() const { return size_; }
    size_t Free() const { return capacity_ - size_; }
    // Frames stored, up to what fits.
    size_t Push(const float* frames, size_t count);
    // Frames taken, up to what is there.
    size_t Pop(float* frames, size_t count);
    void Clear();

private:
    std::vector<float> samples_;
    size_t capacity_;
    size_t head_ = 0;
    size_t size_ = 0;
};

} // namespace SoundKit
