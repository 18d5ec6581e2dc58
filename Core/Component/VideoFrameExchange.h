#pragma once
// The frame sink of a video buffer. The backend's threads write each frame
// whole into a block of the texture's size under the exchange's lock; the
// control thread collects the waiting frame by swapping that block with the
// buffer's converted store, so the texture upload never reads pixels that a
// copy is writing. The texture sides are the powers of two that hold the
// video; the scales say which part of the texture the video covers.
#include "Core/Component/VideoFrameSink.h"
#include "Core/ImageCodec/ImageDescriptor.h"

#include <cstdint>
#include <memory>
#include <mutex>

class VideoFrameExchange final : public VideoFrameSink {
public:
    // The smallest power of two of at least n, from 2 up to 2^20; 0 outside
    // 1..2^20.
    static uint32_t TextureSide(int64_t n);

    void SetVideoSize(int32_t width, int32_t height, int32_t format) override;
    void CopyFrameRows(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                       int32_t format) override;
    void CopyFrameRowsFlipped(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                              int32_t format) override;

    // Frames are dropped from now until the next video size; a copy under
    // way finishes first.
    void StopAccepting();
    bool IsAccepting() const;
    float GetUScale() const;
    float GetVScale() const;
    // A new size or a new frame waits to be collected.
    bool HasDelivery() const;

    struct Delivery {
        // The video size changed since the last collection: the store is
        // rebuilt at the texture size.
        bool resized = false;
        uint32_t textureWidth = 0;
        uint32_t textureHeight = 0;
        // `block` and `descriptor` now hold the latest frame; what they held
        // is kept to be written over.
        bool frame = false;
    };
    Delivery Collect(std::unique_ptr<uint8_t[]>& block, ImageDescriptor& descriptor);

private:
    void Copy(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels, int32_t format, bool flipped);
    bool PrepareFrameBlock();

    mutable std::mutex lock_;
    bool ready_ = false;
    float uScale_ = 1.0f;
    float vScale_ = 1.0f;
    uint32_t textureWidth_ = 0;
    uint32_t textureHeight_ = 0;
    bool resized_ = false;
    // The frame being written or waiting, texture-sized once prepared.
    std::unique_ptr<uint8_t[]> frame_;
    ImageDescriptor frameDescriptor_;
    bool frameWaiting_ = false;
};
