/*
 * Resizes pixel blocks of bpp bytes a pixel, rows without padding, by cropping, picking, blending
 * or box averaging. The entry points check their arguments and the mode picks the way.
 * ResampleImage makes one pass when neither axis shrinks, and otherwise goes along rows and then
 * along columns through a block in between. The result is a new malloc-family block that the
 * caller releases with std::free. *destination is written only on success, so a null put there
 * beforehand tells whether there is a result.
 */
#include "Core/ImageCodec/ImageResampling.h"

#include <cstdlib>
#include <cstring>

namespace {
// Larger blocks are refused: sizes come from files.
constexpr uint64_t kMaxBlockBytes = uint64_t{1} << 31;

uint8_t* AllocateBlock(uint32_t width, uint32_t height, uint32_t bpp, bool zeroed)
{
    // Widened before multiplying: 70000 x 70000 pixels would already wrap in 32 bits.
    const uint64_t bytes = static_cast<uint64_t>(width) * height * bpp;
    if (bytes == 0 || bytes > kMaxBlockBytes)
        return nullptr;
    void* block = zeroed ? std::calloc(static_cast<size_t>(bytes), 1) : std::malloc(static_cast<size_t>(bytes));
    return static_cast<uint8_t*>(block);
}

bool Valid(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint32_t width, uint32_t height,
           uint32_t bpp)
{
    return source && sourceWidth && sourceHeight && width && height && bpp;
}

void CropAndPad(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t** destination,
                uint32_t width, uint32_t height, uint32_t bpp)
{
    // Zeroed, because the part the source does not cover is never written.
    uint8_t* block = AllocateBlock(width, height, bpp, true);
    if (!block)
        return;
    // Keeps the top left corner: 100 x 50 into 80 x 60 copies 50 rows of 80 pixels and leaves the
    // last 10 rows zero.
    const uint32_t rows = sourceHeight < height ? sourceHeight : height;
    const size_t rowBytes = static_cast<size_t>(sourceWidth < width ? sourceWidth : width) * bpp;
    for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(block + static_cast<size_t>(y) * width * bpp, source + static_cast<size_t>(y) * sourceWidth * bpp,
                    rowBytes);
    *destination = block;
}

void NearestNeighbour(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t** destination,
                      uint32_t width, uint32_t height)
{
    uint8_t* block = AllocateBlock(width, height, 4, false);
    if (!block)
        return;
    // Steps in 1/65536 of a source pixel. From 100 columns to 40 the step is 163840, or 2.5, which
    // picks columns 0, 2, 5, 7, 10 and so on.
    const uint64_t columnStep = (static_cast<uint64_t>(sourceWidth) << 16) / width;
    const uint64_t rowStep = (static_cast<uint64_t>(sourceHeight) << 16) / height;
    uint64_t sourceRow = 0;
    uint64_t rowFraction = 0;
    uint8_t* out = block;
    for (uint32_t y = 0; y < height; ++y) {
        const uint64_t row = sourceRow < sourceHeight ? sourceRow : sourceHeight - 1;
        const uint8_t* in = source + row * sourceWidth * 4;
        uint64_t column = 0;
        uint64_t fraction = 0;
        for (uint32_t x = 0; x < width; ++x) {
            std::memcpy(out, in + (column < sourceWidth ? column : sourceWidth - 1) * 4, 4);
            out += 4;
            fraction += columnStep;
            // Whole pixels move the column on and the remainder stays in fraction for the next
            // step.
            column += fraction >> 16;
            fraction &= 0xFFFF;
        }
        rowFraction += rowStep;
        sourceRow += rowFraction >> 16;
        rowFraction &= 0xFFFF;
    }
    *destination = block;
}

// Enlarges along both axes (width >= sourceWidth, height >= sourceHeight),
// stepping through the source with two error terms like a line drawer.
void Bilinear(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t* out, uint32_t width,
              uint32_t height, uint32_t bpp)
{
    const size_t stride = static_cast<size_t>(sourceWidth) * bpp;
    // The error terms fall by the source size for each output step and rise by the output size for
    // each source step. Going from 2 pixels to 3, ex runs 3, 1, 2: pixels 0 and 100 become 0, then
    // 50 with fx at 128, then 100.
    uint32_t ey = height;
    uint32_t y = 0;
    for (uint32_t row = 0; row < height; ++row) {
        // The second condition keeps the row below inside the source; on the last row there is
        // nothing to blend with.
        const bool rowBlend = ey < sourceHeight && y + 1 < sourceHeight;
        // Weight of the upper row in 1/256, below 256 because ey is below sourceHeight; gy is the
        // share of the row beneath.
        const uint32_t fy = rowBlend ? (ey * 256u) / sourceHeight : 0;
        const uint32_t gy = 256 - fy;
        const uint8_t* top = source + y * stride;
        const uint8_t* below = rowBlend ? top + stride : top;
        uint32_t ex = width;
        uint32_t x = 0;
        for (uint32_t column = 0; column < width; ++column) {
            const bool columnBlend = ex < sourceWidth && x + 1 < sourceWidth;
            const size_t here = static_cast<size_t>(x) * bpp;
            const size_t next = here + bpp;
            if (columnBlend) {
                const uint32_t fx = (ex * 256u) / sourceWidth;
                const uint32_t gx = 256 - fx;
                for (uint32_t c = 0; c < bpp; ++c) {
                    uint32_t value;
                    // Each product of two weights is rounded down, so the four add up to 256 at
                    // most and the value fits a byte.
                    if (rowBlend)
                        value = (top[next + c] * ((gx * fy) >> 8) + below[next + c] * ((gx * gy) >> 8) +
                                 top[here + c] * ((fx * fy) >> 8) + below[here + c] * ((fx * gy) >> 8)) >>
                                8;
                    else
                        value = (top[next + c] * gx + top[here + c] * fx) >> 8;
                    *out++ = static_cast<uint8_t>(value);
                }
                ++x;
                ex += width - sourceWidth;
            } else {
                for (uint32_t c = 0; c < bpp; ++c)
                    *out++ = static_cast<uint8_t>(rowBlend ? (below[here + c] * gy + top[here + c] * fy) >> 8
                                                           : top[here + c]);
                // On the last source pixel ex may be smaller than sourceWidth; stopping at 0 keeps
                // the unsigned value from wrapping.
                ex -= ex < sourceWidth ? ex : sourceWidth;
            }
        }
        if (rowBlend) {
            ++y;
            ey += height - sourceHeight;
        } else {
            ey -= ey < sourceHeight ? ey : sourceHeight;
        }
    }
}

// Box reduction of `count` source pixels, `pitch` bytes apart, into `outCount`
// pixels; weights in 1/1024 units. Pixels the truncated step leaves unmade
// repeat the last one made.
void BoxReduceLine(const uint8_t* in, size_t pitch, uint32_t count, uint8_t* out, size_t outPitch, uint32_t outCount,
                   uint32_t bpp, int64_t step)
{
    // Room for 16 bytes a pixel, the limit ResampleImage sets on bpp.
    int64_t sums[16] = {};
    int64_t weight = 0;
    int64_t coverage = 0;
    uint32_t x = 0;
    uint32_t made = 0;
    while (x < count && made < outCount) {
        // Takes source pixels until they cover one output pixel, 1024 units. From 3 pixels to 2
        // the step is 682, so two are taken and coverage is 1364.
        while (coverage < 1024 && x < count) {
            for (uint32_t c = 0; c < bpp; ++c)
                sums[c] += 1024 * static_cast<int64_t>(in[x * pitch + c]);
            weight += 1024;
            ++x;
            coverage += step;
        }
        // What reaches beyond the output pixel is taken off the last source pixel. In that example
        // it is 364, so the first result is (1024 a + 660 b) / 1684. At the end of the input
        // nothing is taken off.
        coverage = x < count ? coverage - 1024 : 0;
        const uint8_t* last = in + (x - 1) * pitch;
        for (uint32_t c = 0; c < bpp; ++c)
            sums[c] -= last[c] * coverage;
        weight -= coverage;
        uint8_t* pixel = out + made * outPitch;
        for (uint32_t c = 0; c < bpp; ++c)
            pixel[c] = static_cast<uint8_t>(weight > 0 ? sums[c] / weight : last[c]);
        ++made;
        weight = 1024 - coverage;
        for (uint32_t c = 0; c < bpp; ++c)
            sums[c] = last[c] * (1024 - coverage);
    }
    // With at least one source and one output pixel the loop above has made one, so made - 1 is
    // valid here.
    for (; made < outCount; ++made)
        std::memcpy(out + made * outPitch, out + (made - 1) * outPitch, bpp);
}

void BoxReduceRows(const uint8_t* source, uint32_t sourceWidth, uint32_t height, uint8_t* out, uint32_t width,
                   uint32_t bpp)
{
    // Rounded down, and 0 when the source is over 1024 times as wide: 2000 to 1 gives 0, and the
    // line is then averaged whole into one pixel.
    const auto step = static_cast<int64_t>(width * 1024.0 / sourceWidth);
    for (uint32_t y = 0; y < height; ++y)
        BoxReduceLine(source + static_cast<size_t>(y) * sourceWidth * bpp, bpp, sourceWidth,
                      out + static_cast<size_t>(y) * width * bpp, bpp, width, bpp, step);
}

void BoxReduceColumns(const uint8_t* source, uint32_t width, uint32_t sourceHeight, uint8_t* out, uint32_t height,
                      uint32_t bpp)
{
    const auto step = static_cast<int64_t>(height * 1024.0 / sourceHeight);
    const size_t stride = static_cast<size_t>(width) * bpp;
    // The pitch is a whole row, so each call walks down one column.
    for (uint32_t x = 0; x < width; ++x)
        BoxReduceLine(source + x * bpp, stride, sourceHeight, out + x * bpp, stride, height, bpp, step);
}

// Along rows only: a new block of width x height (height unchanged).
uint8_t* ResampleRows(const uint8_t* source, uint32_t sourceWidth, uint32_t width, uint32_t height, uint32_t bpp)
{
    uint8_t* block = AllocateBlock(width, height, bpp, true);
    if (!block)
        return nullptr;
    // Height is the same on both sides, so Bilinear blends no rows: the first is copied and each
    // later one takes its source row at full weight. Equal widths do not get here, as the caller
    // copies them itself.
    if (width > sourceWidth)
        Bilinear(source, sourceWidth, height, block, width, height, bpp);
    else
        BoxReduceRows(source, sourceWidth, height, block, width, bpp);
    return block;
}
} // namespace

void ShrinkImage(int32_t mode, const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t** destination,
                 uint32_t width, uint32_t height, uint32_t bpp)
{
    if (!destination || !Valid(source, sourceWidth, sourceHeight, width, height, bpp))
        return;
    // Other modes, and mode 0 with a pixel size other than 4, leave *destination untouched.
    if (mode == -1)
        CropAndPad(source, sourceWidth, sourceHeight, destination, width, height, bpp);
    else if (mode == 0 && bpp == 4)
        NearestNeighbour(source, sourceWidth, sourceHeight, destination, width, height);
}

void EnlargeImage(int32_t mode, const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t** destination,
                  uint32_t width, uint32_t height, uint32_t bpp)
{
    if (!destination || !Valid(source, sourceWidth, sourceHeight, width, height, bpp))
        return;
    // Modes other than -1 and 1 leave *destination untouched.
    if (mode == -1)
        CropAndPad(source, sourceWidth, sourceHeight, destination, width, height, bpp);
    else if (mode == 1)
        ResampleImage(source, sourceWidth, sourceHeight, destination, width, height, bpp);
}

void ResampleImage(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t** destination,
                   uint32_t width, uint32_t height, uint32_t bpp)
{
    // More than 16 bytes a pixel would overrun the sums in BoxReduceLine.
    if (!destination || !Valid(source, sourceWidth, sourceHeight, width, height, bpp) || bpp > 16)
        return;
    const bool growsX = width > sourceWidth;
    const bool growsY = height > sourceHeight;
    const bool shrinksX = width < sourceWidth;
    const bool shrinksY = height < sourceHeight;
    // An axis that stays the same is fine here, since Bilinear passes it through.
    if ((growsX || growsY) && !shrinksX && !shrinksY) {
        uint8_t* block = AllocateBlock(width, height, bpp, true);
        if (!block)
            return;
        Bilinear(source, sourceWidth, sourceHeight, block, width, height, bpp);
        *destination = block;
        return;
    }
    if (!growsX && !growsY && !shrinksX && !shrinksY) {
        uint8_t* block = AllocateBlock(width, height, bpp, false);
        if (block) {
            std::memcpy(block, source, static_cast<size_t>(width) * height * bpp);
            *destination = block;
        }
        return;
    }
    // Along rows first (enlarging or reducing), then along columns.
    uint8_t* across = source && width != sourceWidth ? ResampleRows(source, sourceWidth, width, sourceHeight, bpp)
                                                      : AllocateBlock(width, sourceHeight, bpp, false);
    if (!across)
        return;
    // With the width already right the block in between is a plain copy, and only the columns
    // remain to be reduced.
    if (width == sourceWidth)
        std::memcpy(across, source, static_cast<size_t>(width) * sourceHeight * bpp);
    // The block in between is itself the result and passes to the caller, so it must not be freed
    // here.
    if (height == sourceHeight) {
        *destination = across;
        return;
    }
    uint8_t* block = AllocateBlock(width, height, bpp, true);
    if (block) {
        // One axis may shrink while the other grows: 200 x 100 to 100 x 150 is first reduced to
        // 100 x 100, then enlarged down the columns.
        if (growsY)
            Bilinear(across, width, sourceHeight, block, width, height, bpp);
        else
            BoxReduceColumns(across, width, sourceHeight, block, height, bpp);
        *destination = block;
    }
    // Reached whether or not the final block could be allocated.
    std::free(across);
}
