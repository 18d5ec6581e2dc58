/*
 * Converts between 0x00BBGGRR colours and cairo: channels become fractions of 1 on the way in, and
 * a pixel's red and blue bytes change places on the way out.
 */
#include "Client/Control/PageColors.h"

#include <cairo.h>

#include <cstddef>

void SetSourceColorRef(cairo_t* cairo, uint32_t color)
{
    cairo_set_source_rgb(cairo, ColorRefRed(color) / 255.0, ColorRefGreen(color) / 255.0,
                         ColorRefBlue(color) / 255.0);
}

uint32_t ColorRefAt(cairo_surface_t* surface, int32_t x, int32_t y)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // A surface without pixel data, or a point outside it, reads as white.
    if (!data || x < 0 || y < 0 || x >= width || y >= height)
        return 0xFFFFFF;
    // A native-endian word 0xAARRGGBB.
    const uint32_t pixel =
        *reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(surface) +
                                           static_cast<std::size_t>(x) * 4);
    // 0xFF1E2A3A becomes 0x3A2A1E: red moves down, blue moves up, and the alpha byte is dropped.
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}
