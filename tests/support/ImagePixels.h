#pragma once
// Format-2 pixel blocks made by code for the image tests, and stored images
// written and read in memory.
#include "Core/ImageCodec/ImageCompressor.h"
#include "Core/ImageCodec/ImageDescriptor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TestImage {
    ImageDescriptor Descriptor;
    std::vector<uint8_t> Pixels;

    const uint8_t* Pixel(uint32_t x, uint32_t y) const { return Pixels.data() + y * Descriptor.RowBytes + x * 4; }
};

// Blue, green, red, alpha of pixel (x, y).
using PixelRule = std::function<void(uint32_t x, uint32_t y, uint8_t* bgra)>;

TestImage MakeTestImage(uint32_t width, uint32_t height, const PixelRule& rule, uint32_t rowPadding = 0);
TestImage SolidImage(uint32_t width, uint32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a);
// Smooth colour ramps that JPEG keeps within a few levels.
TestImage GradientImage(uint32_t width, uint32_t height, bool withAlpha);

std::vector<uint8_t> CompressToBytes(ImageCompressor& compressor, const TestImage& image);
struct DecodedImage {
    ImageDescriptor Descriptor;
    std::unique_ptr<uint8_t[]> Pixels;
    const uint8_t* Pixel(uint32_t x, uint32_t y) const { return Pixels.get() + (y * Descriptor.Width + x) * 4; }
};
DecodedImage DecompressBytes(const std::vector<uint8_t>& bytes);

// Largest difference of any byte of two same-sized blocks (rows Width x 4
// bytes in `decoded`, RowBytes in `image`).
int MaxDifference(const TestImage& image, const DecodedImage& decoded);

// 32-bit little-endian word at a byte offset.
int32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset);
void PutWord(std::vector<uint8_t>& bytes, size_t offset, int32_t value);
