#pragma once
// Pixel blocks made by code for the samples' image textures: four bytes a
// pixel in memory order blue, green, red, alpha, rows from the top.
#include "Core/ImageCodec/ImageDescriptor.h"
#include "Core/Utility/Color.h"

#include <cstdint>
#include <vector>

struct GeneratedImage {
    ImageDescriptor descriptor;
    std::vector<uint8_t> pixels;
};

// Squares of `cell` pixels in two alternating opaque colours.
GeneratedImage CheckerImage(uint32_t width, uint32_t height, uint32_t cell, const Color& first,
                            const Color& second);
// An opaque ramp from `left` at the left edge to `right` at the right edge,
// with a dark stripe along the top rows that shows which way up it is.
GeneratedImage RampImage(uint32_t width, uint32_t height, const Color& left, const Color& right);
// Opaque pixels that hardly compress: a fixed pseudo-random sequence from
// the seed over a smooth colour ramp, so PNG and JPEG both work hard.
GeneratedImage NoiseImage(uint32_t width, uint32_t height, uint32_t seed);
