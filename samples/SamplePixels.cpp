/*
 * Fills four-byte pixel blocks by running a rule once for each pixel. MakeImage sets up the
 * descriptor and the buffer and walks the pixels; the three public functions differ in the rule
 * they hand it. The checker and the ramp work from the pixel's position alone, while the noise
 * also carries a generator state from one pixel to the next, so its result depends on the order of
 * the walk.
 */
#include "samples/SamplePixels.h"

#include <functional>

namespace {

uint8_t ToByte(float component)
{
    if (component <= 0.0f)
        return 0;
    if (component >= 1.0f)
        return 255;
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(component * 255.0f + 0.5f);
}

using PixelRule = std::function<void(uint32_t x, uint32_t y, uint8_t* bgra)>;

GeneratedImage MakeImage(uint32_t width, uint32_t height, const PixelRule& rule)
{
    GeneratedImage image;
    image.descriptor.Format = ImageDescriptor::kFormatBGRA;
    image.descriptor.Width = width;
    image.descriptor.Height = height;
    image.descriptor.RowBytes = width * 4u;
    image.descriptor.IsOpaque = 1;
    // The descriptor is filled in first because the buffer takes its size from it.
    image.pixels.resize(static_cast<size_t>(image.descriptor.ByteSize()));
    // NoiseImage relies on this order, row by row and left to right; another order would give
    // other pixels for the same seed.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            rule(x, y, &image.pixels[(static_cast<size_t>(y) * width + x) * 4u]);
    return image;
}

void Put(uint8_t* bgra, const Color& colour)
{
    bgra[0] = ToByte(colour.GetB());
    bgra[1] = ToByte(colour.GetG());
    bgra[2] = ToByte(colour.GetR());
    bgra[3] = 255;
}

} // namespace

GeneratedImage CheckerImage(uint32_t width, uint32_t height, uint32_t cell, const Color& first,
                            const Color& second)
{
    // A cell of 0 would divide by zero below, so it counts as 1.
    const uint32_t side = cell == 0 ? 1 : cell;
    return MakeImage(width, height, [&](uint32_t x, uint32_t y, uint8_t* bgra) {
        // With cells of 8, pixel (9, 3) gives 1 + 0, which is odd, so it takes the second colour.
        Put(bgra, ((x / side) + (y / side)) % 2 == 0 ? first : second);
    });
}

GeneratedImage RampImage(uint32_t width, uint32_t height, const Color& left, const Color& right)
{
    // An image less than 8 rows high gets no stripe, as the division gives 0.
    const uint32_t stripe = height / 8u;
    return MakeImage(width, height, [&](uint32_t x, uint32_t y, uint8_t* bgra) {
        // Dividing by width - 1 lets the last column reach the right colour exactly; a single
        // column takes the left one.
        const float t = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) : 0.0f;
        const float shade = y < stripe ? 0.3f : 1.0f;
        Put(bgra, Color((left.GetR() + (right.GetR() - left.GetR()) * t) * shade,
                        (left.GetG() + (right.GetG() - left.GetG()) * t) * shade,
                        (left.GetB() + (right.GetB() - left.GetB()) * t) * shade, 1.0f));
    });
}

GeneratedImage NoiseImage(uint32_t width, uint32_t height, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 1u;
    return MakeImage(width, height, [&](uint32_t x, uint32_t y, uint8_t* bgra) {
        // xorshift32: the same bytes on every run.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const uint32_t rampX = width > 1 ? x * 255u / (width - 1) : 0;
        const uint32_t rampY = height > 1 ? y * 255u / (height - 1) : 0;
        // The mask touches the low six bits only, so the ramp's top two bits survive: a ramp value
        // of 200 ends up somewhere from 192 to 255.
        bgra[0] = static_cast<uint8_t>(rampX ^ (state & 0x3Fu));
        bgra[1] = static_cast<uint8_t>(rampY ^ ((state >> 8) & 0x3Fu));
        bgra[2] = static_cast<uint8_t>(((rampX + rampY) / 2u) ^ ((state >> 16) & 0x3Fu));
        bgra[3] = 255;
    });
}
