#pragma once
// PNG coding of 8-bit images in memory through libpng. libpng errors come
// back through its jump buffer and end the call with false; nothing throws.
#include "Core/ImageCodec/CodecFailure.h"
#include "Core/ImageCodec/CodecMemoryBuffer.h"

#include <cstdint>

struct PngImage {
    uint32_t Width = 0;
    uint32_t Height = 0;
    // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA; bit depth 8.
    int32_t ColourType = 0;
    // Palette images: Count entries of four bytes (three samples, then alpha).
    const uint8_t* Palette = nullptr;
    uint32_t PaletteCount = 0;
};

// Appends the PNG of the rows (one pointer per row, no interlace, all five
// filters) to `out`.
bool EncodePng(const PngImage& image, const uint8_t* const* rows, CodecMemoryBuffer& out) noexcept;

// Reads the PNG at `in`'s position, expanded to four 8-bit samples per pixel,
// into `pixels` (width x height x 4 bytes). False unless the PNG has exactly
// that size and is read whole; `failure` then tells why (libpng's text when
// libpng refused it).
bool DecodePng(CodecMemoryBuffer& in, uint32_t width, uint32_t height, uint8_t* pixels, CodecFailure& failure) noexcept;
