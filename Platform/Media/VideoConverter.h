#pragma once
// Converts decoded pictures to BGRA frames of the same size. Pictures larger
// than the cap, empty or of an unknown layout are refused (MediaError).
#include "Platform/Media/VideoFrame.h"

struct AVFrame;
struct SwsContext;

namespace Media {

class VideoConverter {
public:
    VideoConverter() = default;
    ~VideoConverter();
    VideoConverter(const VideoConverter&) = delete;
    VideoConverter& operator=(const VideoConverter&) = delete;

    // Fills the frame's size and pixels (its buffer is reused when large
    // enough); its time is left to the caller.
    void Convert(const AVFrame* picture, VideoFrame& into);

private:
    SwsContext* scaler_ = nullptr;
};

} // namespace Media
