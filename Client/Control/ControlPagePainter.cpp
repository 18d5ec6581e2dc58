/*
 * Draws a ControlPage in layers: the fill first, the splash picture over it, then either the error
 * text or the progress bar. PaintRgba runs the same Paint on an image surface of its own and
 * copies the pixels out. Positions come ready made in page.layout, and the painter itself holds
 * nothing but the splash pointer.
 */
#include "Client/Control/ControlPagePainter.h"

#include "Common/Code/Utf8.h"
#include "Client/Control/PageColors.h"
#include "Client/Control/ProgressBarImage.h"
#include "Client/Control/SplashPicture.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace {
constexpr uint32_t kWhite = 0xFFFFFF;
// The page's font: Arial (or what stands for it), 14 pixels a line.
constexpr const char* kFontFamily = "Arial";
constexpr int kFontPixels = 12;
} // namespace

uint32_t ControlPagePainter::CornerColor() const
{
    return splash_ && splash_->IsMade() ? splash_->GetCornerColor() : kWhite;
}

uint32_t ControlPagePainter::FillColor(const ControlPage& page) const
{
    // A fatal error overrides the page's own background: the fill is then CornerColor() even when
    // backgroundGiven is set.
    return page.backgroundGiven && !page.fatalError ? page.background : CornerColor();
}

void ControlPagePainter::Paint(const ControlPage& page, cairo_t* cairo) const
{
    cairo_save(cairo);
    SetSourceColorRef(cairo, FillColor(page));
    cairo_rectangle(cairo, 0, 0, page.width, page.height);
    cairo_fill(cairo);
    // A fatal error brings up the splash picture and the text even when the page switched its
    // splash off. Without an error, splashOn false leaves the bare fill, with no progress bar
    // either.
    if (page.splashOn || page.fatalError) {
        const ControlLayout& layout = page.layout;
        if (layout.splashFits && splash_ && splash_->IsMade()) {
            cairo_set_source_surface(cairo, splash_->GetSurface(), layout.splashX, layout.splashY);
            // A surface source is transparent outside its own bounds, so painting the whole
            // context touches only the picture's rectangle.
            cairo_paint(cairo);
        }
        if (page.fatalError)
            PaintErrorText(page, cairo);
        else if (layout.progressFits && page.progressStarted)
            DrawProgressBarImage(cairo, layout.progressX, layout.progressY, layout.progressWidth, kProgressBarHeight,
                                 page.progressDone, page.progressTotal);
    }
    cairo_restore(cairo);
}

void ControlPagePainter::PaintErrorText(const ControlPage& page, cairo_t* cairo) const
{
    const Rect& box = page.layout.errorText;
    const int32_t width = box.right - box.left;
    const int32_t height = box.bottom - box.top;
    if (width <= 0 || height <= 0)
        return;
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFontFamily);
    pango_font_description_set_weight(font, PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, kFontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // Pango takes PANGO_SCALE (1024) units to a pixel, so a box 200 pixels wide becomes 204800.
    // Wrapping and centring both work against this width.
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    const std::string text = Utf16ToUtf8Lossy(page.errorText);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    // The inner save keeps the clip to this text: lines that run below the box are cut off, and
    // the restore lifts the clip again.
    cairo_save(cairo);
    cairo_rectangle(cairo, box.left, box.top, width, height);
    cairo_clip(cairo);
    SetSourceColorRef(cairo, kWhite);
    cairo_move_to(cairo, box.left, box.top);
    pango_cairo_show_layout(cairo, layout);
    cairo_restore(cairo);
    g_object_unref(layout);
}

std::vector<uint8_t> ControlPagePainter::PaintRgba(const ControlPage& page) const
{
    // Only the surface is limited. Paint still gets the page's own size and layout, so a page
    // 20000 wide is cut at 16384, not shrunk.
    const int32_t width = std::min(page.width, kMaxPageSide);
    const int32_t height = std::min(page.height, kMaxPageSide);
    if (width <= 0 || height <= 0)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_t* cairo = cairo_create(surface);
    Paint(page, cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t color = ColorRefAt(surface, x, y);
            // Four bytes a pixel and no row padding: at width 100, pixel (5, 2) starts at (2 * 100
            // + 5) * 4 = 820.
            uint8_t* out = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            out[0] = ColorRefRed(color);
            out[1] = ColorRefGreen(color);
            out[2] = ColorRefBlue(color);
            out[3] = 0xFF;
        }
    }
    cairo_surface_destroy(surface);
    return rgba;
}
