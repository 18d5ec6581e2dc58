#pragma once
// Decoded frames in time order between the decode worker and the reader,
// with the buffers of taken frames kept for reuse. A reader gets a frame
// whole, by swapping buffers. Not guarded: its owner locks around it.
#include "Platform/Media/VideoFrame.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Media {

class VideoFrameQueue {
public:
    explicit VideoFrameQueue(size_t capacity);

    // The capacity for frames of the size: as many as fit the byte cap,
    // between the least and the most frames.
    static size_t CapacityFor(int32_t width, int32_t height);
    // Before the first frame is pushed.
    void SetCapacity(size_t capacity) { capacity_ = capacity; }

    bool IsFull() const { return frames_.size() >= capacity_; }
    bool IsEmpty() const { return frames_.empty(); }
    size_t Size() const { return frames_.size(); }
    // A buffer to decode into: a reused one when there is one.
    VideoFrame TakeSpare();
    void Push(VideoFrame&& frame);
    // Hands the latest frame due at `seconds` to `frame` (dropping the ones
    // before it); its old buffer is kept for reuse. False when none is due.
    bool TakeDue(double seconds, VideoFrame& frame);
    void Clear();

private:
    void Recycle(VideoFrame&& frame);

    size_t capacity_;
    std::deque<VideoFrame> frames_;
    std::vector<VideoFrame> spares_;
};

} // namespace Media
