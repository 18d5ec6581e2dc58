#include "tests/support/RecordingFrameSink.h"

#include "tests/support/GeneratedVideoClip.h"

int32_t ShownClipPicture(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
{
    const uint8_t* bottom = pixels + static_cast<size_t>(height * 3 / 4) * rowBytes + static_cast<size_t>(width / 2) * 4;
    const int32_t picture = GeneratedVideoClip::FrameForGrey(bottom[1]);
    const int32_t barMiddle = GeneratedVideoClip::BarLeft(picture, width) + 8;
    const uint8_t* bar = pixels + static_cast<size_t>(height / 4) * rowBytes + static_cast<size_t>(barMiddle) * 4;
    return bar[1] > 200 ? picture : -1;
}

void RecordingFrameSink::SetVideoSize(int32_t width, int32_t height, int32_t format)
{
    std::lock_guard hold(lock_);
    sizes_.push_back({width, height, format});
}

void RecordingFrameSink::CopyFrameRows(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                                       int32_t)
{
    const int32_t shown = ShownClipPicture(pixels, width, height, pitch);
    std::lock_guard hold(lock_);
    ++frames_;
    shown_ = shown;
}

void RecordingFrameSink::CopyFrameRowsFlipped(int32_t, int32_t, int32_t, const uint8_t*, int32_t)
{
    std::lock_guard hold(lock_);
    ++frames_;
}

std::vector<RecordingFrameSink::Size> RecordingFrameSink::GetSizes() const
{
    std::lock_guard hold(lock_);
    return sizes_;
}

int32_t RecordingFrameSink::GetFrameCount() const
{
    std::lock_guard hold(lock_);
    return frames_;
}

int32_t RecordingFrameSink::GetShownPicture() const
{
    std::lock_guard hold(lock_);
    return shown_;
}
