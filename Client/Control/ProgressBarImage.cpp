/*
 * Paints the whole ground first and then the filled share over its left part, in whole pixels from
 * ProgressShare. The caller's cairo state, its source colour included, is saved before and
 * restored after.
 */
#include "Client/Control/ProgressBarImage.h"

#include "Client/Control/PageColors.h"
#include "Client/Control/ProgressMessage.h"

#include <cairo.h>

void DrawProgressBarImage(cairo_t* cairo, int32_t x, int32_t y, int32_t width, int32_t height, int32_t done,
                          int32_t total)
{
    if (width <= 0 || height <= 0)
        return;
    cairo_save(cairo);
    SetSourceColorRef(cairo, kProgressBackgroundColor);
    cairo_rectangle(cairo, x, y, width, height);
    cairo_fill(cairo);
    // A bar 200 wide at 50 of 400 fills 25 pixels.
    const int64_t filled = ProgressShare(width, done, total);
    if (filled > 0) {
        SetSourceColorRef(cairo, kProgressBarColor);
        cairo_rectangle(cairo, x, y, static_cast<double>(filled), height);
        cairo_fill(cairo);
    }
    cairo_restore(cairo);
}
