/*
 * Writes and reads PNG images in memory by giving libpng callbacks that append to or take from a
 * CodecMemoryBuffer. EncodePng and DecodePng create and destroy libpng's structures, while
 * WritePng and ReadPng hold the setjmp that ErrorExit jumps to, so the outer functions can clean
 * up after either result. Reading turns the accepted formats into four 8-bit channels and decodes
 * into the caller's block.
 */
#include "Core/ImageCodec/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>

namespace {
void WriteToBuffer(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<CodecMemoryBuffer*>(png_get_io_ptr(png));
    // png_error does not return, so a failed append ends at the setjmp in WritePng.
    if (!out->Append(data, length))
        png_error(png, "out of memory");
}

void ReadFromBuffer(png_structp png, png_bytep data, size_t length)
{
    auto* in = static_cast<CodecMemoryBuffer*>(png_get_io_ptr(png));
    if (!in->Take(data, length))
        png_error(png, "read past the stored data");
}

// Warnings change nothing that is read.
void IgnoreMessage(png_structp, png_const_charp) {}

// libpng's text is kept for the reader, when it wants it; then the jump.
void ErrorExit(png_structp png, png_const_charp message)
{
    // Writing passes a null error pointer, so only reading records the text.
    if (auto* failure = static_cast<CodecFailure*>(png_get_error_ptr(png)))
        failure->Tell(message);
    png_longjmp(png, 1);
}

bool WritePng(png_structp png, png_infop info, const PngImage& image, const uint8_t* const* rows,
              png_color* colours, png_byte* alphas)
{
    // Catches the libpng errors raised below. Nothing is owned in this function, since the jump
    // would skip its release.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, image.Width, image.Height, 8, image.ColourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.ColourType == PNG_COLOR_TYPE_PALETTE) {
        for (uint32_t i = 0; i < image.PaletteCount; ++i) {
            colours[i].red = image.Palette[4 * i];
            colours[i].green = image.Palette[4 * i + 1];
            colours[i].blue = image.Palette[4 * i + 2];
            alphas[i] = image.Palette[4 * i + 3];
        }
        png_set_PLTE(png, info, colours, static_cast<int>(image.PaletteCount));
        png_set_tRNS(png, info, alphas, static_cast<int>(image.PaletteCount), nullptr);
    }
    // Only stores the pointers, so rows and their pixels must stay valid until png_write_png
    // returns.
    png_set_rows(png, info, const_cast<png_bytepp>(rows));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

bool ReadPng(png_structp png, png_infop info, uint32_t width, uint32_t height, png_bytep* rows, CodecFailure& failure)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    // Must pass before any pixels arrive, as rows point into a block of the caller's width and
    // height.
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height) {
        failure.Tell("the PNG's size differs from the stored image's");
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // The requests below combine by format. A 4-bit grey image without tRNS expands to 8 bits,
    // becomes three channels and gets a filler byte of 255; a palette image with tRNS takes its
    // fourth byte from there instead.
    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (bitDepth < 8)
        png_set_packing(png);
    // Sixteen-bit samples would not fit four bytes a pixel.
    if (bitDepth == 16)
        png_set_strip_16(png);
    png_set_interlace_handling(png);
    // Has to follow all the transformation requests, because it applies them to info and makes
    // png_get_rowbytes report the converted row.
    png_read_update_info(png, info);
    // A longer row would run into the next one, as the row pointers are width * 4 bytes apart.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        failure.Tell("the PNG's rows do not expand to four bytes a pixel");
        return false;
    }
    png_read_image(png, rows);
    return true;
}
} // namespace

bool EncodePng(const PngImage& image, const uint8_t* const* rows, CodecMemoryBuffer& out) noexcept
{
    // The count is bounded by the 256-entry arrays that WritePng fills.
    if (image.ColourType == PNG_COLOR_TYPE_PALETTE && (!image.Palette || image.PaletteCount == 0 || image.PaletteCount > 256))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, IgnoreMessage);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_set_write_fn(png, &out, WriteToBuffer, nullptr);
    png_color colours[256];
    png_byte alphas[256];
    const bool written = WritePng(png, info, image, rows, colours, alphas);
    png_destroy_write_struct(&png, &info);
    return written;
}

bool DecodePng(CodecMemoryBuffer& in, uint32_t width, uint32_t height, uint8_t* pixels, CodecFailure& failure) noexcept
{
    if (!pixels || width == 0 || height == 0)
        return false;
    auto* rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!rows) {
        failure.Tell("out of memory");
        return false;
    }
    // Rows are decoded straight into pixels, so a failure partway can leave the block partly
    // overwritten.
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = pixels + static_cast<size_t>(y) * width * 4;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, ErrorExit, IgnoreMessage);
    // Each structure is made only if the one before exists, so a non-null endInfo proves that all
    // three do.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    bool read = false;
    if (endInfo) {
        png_set_read_fn(png, &in, ReadFromBuffer);
        read = ReadPng(png, info, width, height, rows, failure);
    } else {
        failure.Tell("libpng's structures cannot be made");
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
    std::free(rows);
    return read;
}
