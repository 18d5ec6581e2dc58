/*
 * Keeps frames in order by wrapping around one fixed buffer, with the write place worked out from
 * head_ and size_; a frame is two floats, hence the factors of 2.
 */
#include "Platform/SoundKit/FrameRing.h"

#include <algorithm>
#include <cstring>

namespace SoundKit {

FrameRing::FrameRing(size_t capacityFrames) : samples_(2 * capacityFrames), capacity_(capacityFrames) {}

size_t FrameRing::Push(const float* frames, size_t count)
{
    count = std::min(count, Free());
    // With capacity 8, head_ 6 and size_ 1 the tail is 7: pushing 3 frames copies 1 at the end,
    // then 2 at the start. The modulo needs a capacity of at least 1.
    size_t tail = (head_ + size_) % capacity_;
    for (size_t done = 0; done < count;) {
        const size_t run = std::min(count - done, capacity_ - tail);
        std::memcpy(&samples_[2 * tail], frames + 2 * done, run * 2 * sizeof(float));
        done += run;
        tail = (tail + run) % capacity_;
    }
    size_ += count;
    return count;
}

size_t FrameRing::Pop(float* frames, size_t count)
{
    count = std::min(count, size_);
    for (size_t done = 0; done < count;) {
        const size_t run = std::min(count - done, capacity_ - head_);
        std::memcpy(frames + 2 * done, &samples_[2 * head_], run * 2 * sizeof(float));
        done += run;
        head_ = (head_ + run) % capacity_;
    }
    size_ -= count;
    return count;
}

void FrameRing::Clear()
{
    head_ = 0;
    size_ = 0;
}

} // namespace SoundKit
