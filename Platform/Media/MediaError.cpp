/*
 * Turns FFmpeg error codes into text and raises media failures as MediaError, the code's text
 * following the caller's words.
 */
#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace Media {

std::string DescribeFFmpegError(int ffmpegCode)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // A code without a text is shown by number.
    if (av_strerror(ffmpegCode, text, sizeof text) < 0)
        return "error " + std::to_string(ffmpegCode);
    return text;
}

void ThrowMediaError(const std::string& what, int ffmpegCode)
{
    throw MediaError(what + ": " + DescribeFFmpegError(ffmpegCode));
}

void ThrowMediaError(const std::string& what)
{
    throw MediaError(what);
}

} // namespace Media
