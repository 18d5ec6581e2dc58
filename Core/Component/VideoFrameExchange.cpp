/*
 * Passes video frames from the playback's threads to the control thread through one block and a
 * few flags, all under one lock. SetVideoSize opens the exchange and announces new texture sides,
 * the copy calls fill the block, and Collect swaps it out. StopAccepting closes the exchange until
 * the next valid size. Just the latest frame is kept, so a slow collector skips pictures instead
 * of holding up the playback.
 */
#include "Core/Component/VideoFrameExchange.h"

#include "Core/Component/FrameRowCopy.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {
constexpr int64_t kLargestSide = int64_t{1} << 20;
// Frames change every time they are drawn: the renderer uploads them anew.
constexpr int32_t kStreamingTag = 2;
} // namespace

uint32_t VideoFrameExchange::TextureSide(int64_t n)
{
    // The range is checked before the cast, so a negative or oversized side gives 0. Within it,
    // 640 becomes 1024, 512 stays 512 and 1 is raised to 2.
    if (n < 1 || n > kLargestSide)
        return 0;
    return std::max<uint32_t>(2, std::bit_ceil(static_cast<uint32_t>(n)));
}

void VideoFrameExchange::SetVideoSize(int32_t width, int32_t height, int32_t)
{
    const uint32_t textureWidth = TextureSide(width);
    const uint32_t textureHeight = TextureSide(height);
    std::lock_guard hold(lock_);
    if (textureWidth == 0 || textureHeight == 0) {
        // No texture holds it: nothing is accepted.
        ready_ = false;
        return;
    }
    textureWidth_ = textureWidth;
    textureHeight_ = textureHeight;
    // For 640 by 480 the texture is 1024 by 512, giving scales of 0.625 and 0.9375.
    uScale_ = static_cast<float>(width) / static_cast<float>(textureWidth);
    vScale_ = static_cast<float>(height) / static_cast<float>(textureHeight);
    // A waiting frame of the old size is dropped, since it would not fit the stores rebuilt for
    // the new one.
    frame_.reset();
    frameDescriptor_ = ImageDescriptor{};
    frameWaiting_ = false;
    resized_ = true;
    ready_ = true;
}

void VideoFrameExchange::CopyFrameRows(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                                       int32_t format)
{
    Copy(width, height, pitch, pixels, format, false);
}

void VideoFrameExchange::CopyFrameRowsFlipped(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                                              int32_t format)
{
    Copy(width, height, pitch, pixels, format, true);
}

bool VideoFrameExchange::PrepareFrameBlock()
{
    // Computed in 64 bits because the largest block, 2^22 bytes a row times 2^20 rows, does not
    // fit in 32.
    const uint64_t rowBytes = uint64_t{4} * textureWidth_;
    if (frame_ && frameDescriptor_.Width == textureWidth_ && frameDescriptor_.Height == textureHeight_
        && frameDescriptor_.RowBytes == rowBytes)
        return true;
    // The block given back held something else (a resampled texture, a
    // placeholder): one of the texture's size replaces it.
    frame_.reset(new (std::nothrow) uint8_t[rowBytes * textureHeight_]());
    // A failed allocation drops this frame without an exception on the playback's thread; the next
    // frame tries again.
    if (!frame_)
        return false;
    frameDescriptor_ = ImageDescriptor{};
    frameDescriptor_.Width = textureWidth_;
    frameDescriptor_.Height = textureHeight_;
    frameDescriptor_.RowBytes = static_cast<uint32_t>(rowBytes);
    return true;
}

void VideoFrameExchange::Copy(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels, int32_t format,
                              bool flipped)
{
    std::lock_guard hold(lock_);
    if (!ready_ || !pixels || width <= 0 || height <= 0 || pitch <= 0)
        return;
    // Larger than the prepared image: dropped.
    if (static_cast<uint32_t>(width) > textureWidth_ || static_cast<uint32_t>(height) > textureHeight_)
        return;
    if (!PrepareFrameBlock())
        return;
    frameDescriptor_.Format = format;
    frameDescriptor_.Tag = kStreamingTag;
    // The smaller of the two row lengths is copied, so neither side is overrun: a pitch of 2560
    // into rows of 4096 copies 2560 bytes.
    const size_t rowBytes = std::min<size_t>(frameDescriptor_.RowBytes, static_cast<size_t>(pitch));
    CopyFrameRowsInto(frame_.get(), frameDescriptor_.RowBytes, pixels, static_cast<size_t>(pitch), rowBytes, height,
                      flipped);
    frameWaiting_ = true;
}

void VideoFrameExchange::StopAccepting()
{
    std::lock_guard hold(lock_);
    ready_ = false;
    frameWaiting_ = false;
    // Pending deliveries are cleared too, or a later collection would replace the placeholder that
    // Reset puts up.
    resized_ = false;
}

bool VideoFrameExchange::IsAccepting() const
{
    std::lock_guard hold(lock_);
    return ready_;
}

float VideoFrameExchange::GetUScale() const
{
    std::lock_guard hold(lock_);
    return uScale_;
}

float VideoFrameExchange::GetVScale() const
{
    std::lock_guard hold(lock_);
    return vScale_;
}

bool VideoFrameExchange::HasDelivery() const
{
    std::lock_guard hold(lock_);
    return resized_ || frameWaiting_;
}

VideoFrameExchange::Delivery VideoFrameExchange::Collect(std::unique_ptr<uint8_t[]>& block,
                                                         ImageDescriptor& descriptor)
{
    std::lock_guard hold(lock_);
    Delivery delivery{resized_, textureWidth_, textureHeight_, frameWaiting_};
    resized_ = false;
    if (frameWaiting_) {
        // Swapping hands over the pixels without copying them and keeps the caller's old block for
        // the next frame. That block may have another size, which PrepareFrameBlock checks. With
        // no frame waiting, the caller keeps what it passed in.
        std::swap(frame_, block);
        std::swap(frameDescriptor_, descriptor);
        frameWaiting_ = false;
    }
    return delivery;
}
