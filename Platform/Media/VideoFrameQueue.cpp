/*
 * Holds decoded frames by time and circulates their pixel buffers: pushed, swapped to the reader,
 * kept as spares and taken again for decoding.
 */
#include "Platform/Media/VideoFrameQueue.h"

#include "Platform/Media/MediaLimits.h"

#include <algorithm>
#include <utility>

namespace Media {

VideoFrameQueue::VideoFrameQueue(size_t capacity)
    : capacity_(capacity)
{
}

size_t VideoFrameQueue::CapacityFor(int32_t width, int32_t height)
{
    // A 1920 x 1080 frame is 8294400 bytes, so four fit in 32 MB; at 4096 x 4096 none fits and the
    // minimum of two applies.
    const uint64_t frameBytes =
        uint64_t{4} * static_cast<uint64_t>(std::max(width, 1)) * static_cast<uint64_t>(std::max(height, 1));
    return static_cast<size_t>(
        std::clamp<uint64_t>(kFrameQueueBytes / frameBytes, kFrameQueueLeast, kFrameQueueCapacity));
}

VideoFrame VideoFrameQueue::TakeSpare()
{
    if (spares_.empty())
        return {};
    // The spare still carries its former size, time and pixels, which the caller must overwrite.
    VideoFrame spare = std::move(spares_.back());
    spares_.pop_back();
    return spare;
}

void VideoFrameQueue::Recycle(VideoFrame&& frame)
{
    // A few spares cover a full queue and the reader's frame.
    if (spares_.size() <= capacity_)
        spares_.push_back(std::move(frame));
}

// Checks neither room nor order: the caller asks IsFull first and pushes by ascending time, on
// which TakeDue relies.
void VideoFrameQueue::Push(VideoFrame&& frame)
{
    frames_.push_back(std::move(frame));
}

bool VideoFrameQueue::TakeDue(double seconds, VideoFrame& frame)
{
    if (frames_.empty() || frames_.front().seconds > seconds)
        return false;
    // With frames at 1.00, 1.04 and 1.08, asking for 1.05 drops the first, hands out the second
    // and keeps the third.
    while (frames_.size() > 1 && frames_[1].seconds <= seconds) {
        Recycle(std::move(frames_.front()));
        frames_.pop_front();
    }
    std::swap(frame, frames_.front());
    Recycle(std::move(frames_.front()));
    frames_.pop_front();
    return true;
}

void VideoFrameQueue::Clear()
{
    while (!frames_.empty()) {
        Recycle(std::move(frames_.front()));
        frames_.pop_front();
    }
}

} // namespace Media
