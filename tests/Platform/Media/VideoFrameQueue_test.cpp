/*
 * Checks the queue that holds decoded frames between a producer that pushes them in order of time
 * and a reader that asks for the one due. A take hands over the latest due frame, drops those
 * before it and keeps the reader's old buffer as a spare for the producer. The capacity depends on
 * the size of a picture.
 */
#include "Platform/Media/VideoFrameQueue.h"
#include "Platform/Media/MediaLimits.h"

#include <gtest/gtest.h>

using Media::VideoFrame;
using Media::VideoFrameQueue;

namespace {

VideoFrame FrameAt(double seconds, uint8_t fill)
{
    VideoFrame frame;
    frame.width = 2;
    frame.height = 1;
    frame.seconds = seconds;
    // Two pixels by one at four bytes each make 8 bytes. The fill value marks which frame a buffer
    // came from.
    frame.pixels.assign(8, fill);
    return frame;
}

} // namespace

TEST(VideoFrameQueue, HandsOverTheLatestDueFrameWholeAndDropsOlderOnes)
{
    VideoFrameQueue queue(4);
    queue.Push(FrameAt(0.00, 1));
    queue.Push(FrameAt(0.04, 2));
    queue.Push(FrameAt(0.08, 3));
    // The time -1.0 and the fill 9 occur in no queued frame, so a take that finds nothing can be
    // seen to leave the reader's frame alone.
    VideoFrame shown = FrameAt(-1.0, 9);

    EXPECT_FALSE(queue.TakeDue(-0.5, shown));
    EXPECT_EQ(shown.pixels[0], 9);

    // At 0.05 both 0.00 and 0.04 are due. The later one is handed over, the earlier dropped, and
    // 0.08 stays as the one frame left.
    ASSERT_TRUE(queue.TakeDue(0.05, shown));
    EXPECT_DOUBLE_EQ(shown.seconds, 0.04);
    EXPECT_EQ(shown.pixels, std::vector<uint8_t>(8, 2));
    EXPECT_EQ(queue.Size(), 1u);

    EXPECT_FALSE(queue.TakeDue(0.05, shown));
    ASSERT_TRUE(queue.TakeDue(10.0, shown));
    EXPECT_DOUBLE_EQ(shown.seconds, 0.08);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(VideoFrameQueue, ReusesTheBuffersOfTakenFrames)
{
    VideoFrameQueue queue(2);
    queue.Push(FrameAt(0.0, 1));
    VideoFrame shown = FrameAt(-1.0, 9);
    // The address is noted before the take, because the take swaps this buffer into the queue.
    const uint8_t* readersBuffer = shown.pixels.data();
    ASSERT_TRUE(queue.TakeDue(0.0, shown));

    const VideoFrame spare = queue.TakeSpare();
    EXPECT_EQ(spare.pixels.data(), readersBuffer);
    // The one spare has been given out, so the next is a frame without a buffer.
    EXPECT_TRUE(queue.TakeSpare().pixels.empty());
}

TEST(VideoFrameQueue, IsFullAtItsCapacityAndEmptyAfterClear)
{
    VideoFrameQueue queue(2);
    queue.Push(FrameAt(0.0, 1));
    EXPECT_FALSE(queue.IsFull());
    queue.Push(FrameAt(0.04, 2));
    EXPECT_TRUE(queue.IsFull());
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    VideoFrame shown;
    EXPECT_FALSE(queue.TakeDue(1.0, shown));
}

// Large pictures keep fewer frames waiting: what waits stays within the
// queue's bytes, but two frames always may.
TEST(VideoFrameQueue, TheCapacityOfLargePicturesIsBoundByBytes)
{
    EXPECT_EQ(VideoFrameQueue::CapacityFor(160, 120), Media::kFrameQueueCapacity);
    // A picture of 1920 * 1080 * 4 bytes is 8,294,400 bytes, so four of them hold 33,177,600.
    EXPECT_EQ(VideoFrameQueue::CapacityFor(1920, 1080), 4u);
    EXPECT_EQ(VideoFrameQueue::CapacityFor(4096, 4096), Media::kFrameQueueLeast);
    EXPECT_EQ(VideoFrameQueue::CapacityFor(0, 0), Media::kFrameQueueCapacity) << "no picture at all";
}
