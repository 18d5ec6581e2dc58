#pragma once
// The texture renderer at the end of a video's playback: it takes the
// decoded pictures (32-bit pixels) of the connected format and hands their
// rows to the video's frame sink while it is active, bottom row first as
// 32-bit RGB frames are laid out: pictures stored top row first (a negative
// height in the format) go through the sink's flipping copy. A
// delivery holds the filter's lock, so switching it inactive waits for the
// delivery under way: no frame reaches a sink after SetActive(false).
#include "Platform/Media/VideoFrame.h"

#include <cstdint>
#include <mutex>

class VideoFrameSink;

class DirectShowFilter {
public:
    struct VideoRect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    // Raises E_FAIL without a sink.
    explicit DirectShowFilter(VideoFrameSink* sink);
    DirectShowFilter(const DirectShowFilter&) = delete;
    DirectShowFilter& operator=(const DirectShowFilter&) = delete;

    // The connected format: a negative height stands for rows stored top
    // down and gives the same picture height.
    void SetMediaType(int32_t width, int32_t height, int32_t bitsPerPixel);
    void SetActive(bool active);
    bool IsActive() const;
    // True when the frame went to the sink.
    bool DoRenderSample(const Media::VideoFrame& frame);

    int32_t GetPitch() const { return pitch_; }
    int32_t GetBitsPerPixel() const { return bitsPerPixel_; }
    bool IsTopDown() const { return topDown_; }
    VideoRect GetVideoRect() const { return rect_; }

private:
    VideoFrameSink* sink_;
    int32_t pitch_ = 0;
    int32_t bitsPerPixel_ = 0;
    bool topDown_ = false;
    VideoRect rect_;
    mutable std::mutex lock_;
    bool active_ = false;
};
