#pragma once
// Where a video backend delivers its pictures: the video's size once it is
// known, then every frame as rows of 32-bit pixels (blue, green, red, alpha).
// Calls come from the backend's threads.
#include <cstdint>

class VideoFrameSink {
public:
    // The frame format the backend delivers: 32-bit pixels whose fourth byte
    // is not alpha.
    static constexpr int32_t kFormatRGB32 = 3;

    virtual ~VideoFrameSink() = default;
    virtual void SetVideoSize(int32_t width, int32_t height, int32_t format) = 0;
    // Source row i (pitch bytes apart, top row first) becomes image row i.
    virtual void CopyFrameRows(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                               int32_t format) = 0;
    // Source row i becomes image row height - 1 - i.
    virtual void CopyFrameRowsFlipped(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                                      int32_t format) = 0;
};
