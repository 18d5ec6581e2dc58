/*
 * Passes decoded pictures of the connected format to a frame sink while active. SetMediaType fixes
 * the size, pitch and row order that DoRenderSample later checks and uses. SetActive and the
 * delivery share one lock.
 */
#include "Core/Video/DirectShowFilter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/VideoFrameSink.h"

#include <cstdlib>

namespace {
constexpr const char16_t* kDirectShowFilterSource = u"_Win32\\Core\\Video\\DirectShowFilter";
} // namespace

DirectShowFilter::DirectShowFilter(VideoFrameSink* sink) : sink_(sink)
{
    // Later deliveries use the sink without a null test, so construction must fail here. The
    // filter does not delete the sink, which has to outlive it.
    if (!sink_)
        ThrowQVException(kDirectShowFilterSource, __LINE__, E_FAIL);
}

void DirectShowFilter::SetMediaType(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    const int64_t rows = std::llabs(static_cast<int64_t>(height));
    rect_ = VideoRect{0, 0, width, static_cast<int32_t>(rows)};
    topDown_ = height < 0;
    bitsPerPixel_ = bitsPerPixel;
    // The pitch is in bytes with no padding between rows: 640 pixels of 32 bits give 2560.
    pitch_ = static_cast<int32_t>(static_cast<int64_t>(bitsPerPixel / 8) * width);
}

void DirectShowFilter::SetActive(bool active)
{
    std::lock_guard hold(lock_);
    active_ = active;
}

bool DirectShowFilter::IsActive() const
{
    std::lock_guard hold(lock_);
    return active_;
}

bool DirectShowFilter::DoRenderSample(const Media::VideoFrame& frame)
{
    // Held until the copy is done; this is what makes SetActive(false) wait.
    std::lock_guard hold(lock_);
    if (!active_)
        return false;
    const int32_t width = rect_.right - rect_.left;
    // The byte count is checked too, because the sink gets only a bare pointer and would read
    // pitch times height bytes from it.
    const int32_t height = rect_.bottom - rect_.top;
    // A picture of another size than the connected one is not ours to cut.
    if (frame.width != width || frame.height != height
        || frame.pixels.size() < static_cast<size_t>(pitch_) * static_cast<size_t>(height))
        return false;
    if (topDown_)
        sink_->CopyFrameRowsFlipped(width, height, pitch_, frame.pixels.data(), VideoFrameSink::kFormatRGB32);
    else
        sink_->CopyFrameRows(width, height, pitch_, frame.pixels.data(), VideoFrameSink::kFormatRGB32);
    return true;
}
