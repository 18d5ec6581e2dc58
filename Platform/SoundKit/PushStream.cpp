/*
 * Puts one lock around a frame ring that the owner fills with Write and the mix empties with
 * ReadFrames. The gains and the count of played frames share that lock, so a read sees both gains
 * of a SetGains call together.
 */
#include "Platform/SoundKit/PushStream.h"

#include <algorithm>

namespace SoundKit {

PushStream::PushStream(size_t capacityFrames) : ring_(std::max<size_t>(capacityFrames, 1)) {}

size_t PushStream::Write(const float* stereoFrames, size_t count)
{
    std::lock_guard guard(lock_);
    return ring_.Push(stereoFrames, count);
}

void PushStream::Clear()
{
    std::lock_guard guard(lock_);
    ring_.Clear();
    played_ = 0;
}

void PushStream::SetGains(float left, float right)
{
    std::lock_guard guard(lock_);
    leftGain_ = left;
    rightGain_ = right;
}

size_t PushStream::GetBufferedFrames() const
{
    std::lock_guard guard(lock_);
    return ring_.Size();
}

size_t PushStream::GetCapacityFrames() const
{
    return ring_.Capacity();
}

uint64_t PushStream::GetPlayedFrames() const
{
    std::lock_guard guard(lock_);
    return played_;
}

size_t PushStream::ReadFrames(float* out, size_t count, bool)
{
    std::lock_guard guard(lock_);
    const size_t got = ring_.Pop(out, count);
    // Only the frames taken are scaled and counted; the rest of out is left as the ring left it.
    for (size_t frame = 0; frame < got; ++frame) {
        out[2 * frame] *= leftGain_;
        out[2 * frame + 1] *= rightGain_;
    }
    played_ += got;
    return got;
}

} // namespace SoundKit
