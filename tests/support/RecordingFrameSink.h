#pragma once
// A video frame sink for tests: keeps the sizes it was told and which
// picture of the generated clip the last frame showed, as the stored image
// would hold it, from whichever thread they come.
#include "Core/Component/VideoFrameSink.h"

#include <cstdint>
#include <mutex>
#include <vector>

class RecordingFrameSink : public VideoFrameSink {
public:
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
    };

    void SetVideoSize(int32_t width, int32_t height, int32_t format) override;
    void CopyFrameRows(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                       int32_t format) override;
    void CopyFrameRowsFlipped(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                              int32_t format) override;

    std::vector<Size> GetSizes() const;
    int32_t GetFrameCount() const;
    int32_t GetUnflippedCount() const;
    // The picture of the generated clip the last frame shows; -1 before any.
    int32_t GetShownPicture() const;

private:
    void Record(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels, bool flipped);

    mutable std::mutex lock_;
    std::vector<Size> sizes_;
    int32_t frames_ = 0;
    // Copies that kept the source's row order.
    int32_t unflipped_ = 0;
    int32_t shown_ = -1;
};

// The picture of a generated clip (GeneratedVideoClip) that BGRA rows show
// (top row first, or bottom row first), from the grey of the picture's
// bottom half; -1 when the bar of that picture is not where it belongs.
int32_t ShownClipPicture(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                         bool bottomRowFirst = false);
