#pragma once
// One decoded picture: 8-bit blue, green, red, alpha, rows top to bottom,
// 4 x width bytes each.
#include <cstdint>
#include <vector>

namespace Media {

struct VideoFrame {
    int32_t width = 0;
    int32_t height = 0;
    // From the start of the media.
    double seconds = 0.0;
    std::vector<uint8_t> pixels;
};

} // namespace Media
