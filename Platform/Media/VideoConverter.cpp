/*
 * Turns a decoded picture into tightly packed BGRA through swscale, keeping one scaler between
 * calls. Size and layout are checked first, so a refused picture leaves the target frame
 * untouched.
 */
#include "Platform/Media/VideoConverter.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaLimits.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace Media {

VideoConverter::~VideoConverter()
{
    sws_freeContext(scaler_);
}

void VideoConverter::Convert(const AVFrame* picture, VideoFrame& into)
{
    const int width = picture->width;
    const int height = picture->height;
    if (width <= 0 || height <= 0 || width > kMaxVideoSide || height > kMaxVideoSide)
        ThrowMediaError("a video frame has a size out of range");
    const auto format = static_cast<AVPixelFormat>(picture->format);
    if (!av_pix_fmt_desc_get(format))
        ThrowMediaError("a video frame has an unknown pixel layout");
    // Returns the same scaler while size and format hold, and otherwise frees it and makes
    // another, so the result must replace the old pointer. Source and target sizes are equal, so
    // the cheapest filter will do.
    scaler_ = sws_getCachedContext(scaler_, width, height, format, width, height, AV_PIX_FMT_BGRA, SWS_POINT,
        nullptr, nullptr, nullptr);
    if (!scaler_)
        ThrowMediaError("a video frame cannot be converted");
    // Rows have no padding: 1920 pixels make 7680 bytes.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    into.pixels.resize(rowBytes * static_cast<size_t>(height));
    uint8_t* planes[4] = {into.pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(rowBytes), 0, 0, 0};
    if (sws_scale(scaler_, picture->data, picture->linesize, 0, height, planes, strides) != height)
        ThrowMediaError("a video frame cannot be converted");
    into.width = width;
    into.height = height;
}

} // namespace Media
