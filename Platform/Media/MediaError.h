#pragma once
// The failure of a media operation, with a text for the source's error.
// Raised only inside Platform/Media; the source's boundary turns it into
// its error text.
#include <stdexcept>
#include <string>

namespace Media {

class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "what: FFmpeg's text for the code".
[[noreturn]] void ThrowMediaError(const std::string& what, int ffmpegCode);
[[noreturn]] void ThrowMediaError(const std::string& what);
std::string DescribeFFmpegError(int ffmpegCode);

} // namespace Media
