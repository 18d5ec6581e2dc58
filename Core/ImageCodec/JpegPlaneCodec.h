#pragma once
// JPEG coding of one plane of a four-byte-per-pixel block (blue, green, red,
// alpha) in memory through libjpeg. libjpeg's error exit jumps back here and
// ends the call with false; nothing throws.
#include "Core/ImageCodec/CodecFailure.h"
#include "Core/ImageCodec/CodecMemoryBuffer.h"

#include <cstdint>

enum class JpegPlane {
    // Blue, green and red as libjpeg's three RGB components.
    Colour,
    // The green byte of each pixel.
    Grey,
    // The alpha byte of each pixel.
    Alpha,
};

// Appends the plane's JPEG stream at `out`'s end. Quality 0 to 100.
bool EncodeJpegPlane(const uint8_t* pixels, uint32_t width, uint32_t height, JpegPlane plane, int quality,
                     CodecMemoryBuffer& out) noexcept;

// Decodes the JPEG stream at `in`'s position into `pixels` (width x height x
// 4 bytes) and moves the position past it. Colour sets blue, green, red and
// alpha 255; grey sets all four bytes; alpha sets the alpha byte only. False
// when the size or component count differs or the data ends early;
// `failure` then tells why (libjpeg's text when libjpeg refused it).
bool DecodeJpegPlane(CodecMemoryBuffer& in, uint32_t width, uint32_t height, JpegPlane plane, uint8_t* pixels,
                     CodecFailure& failure) noexcept;
