/*
 * Draws the picture into a cairo image surface in the constructor and keeps that surface until
 * destruction. If the surface cannot be made, the pointer stays null and the corner colour white,
 * and the getters answer with those.
 */
#include "Client/Control/SplashPicture.h"

#include "Client/Control/PageColors.h"

#include <cairo.h>

namespace {
// The ground and the emblem's colours, 0x00BBGGRR.
constexpr uint32_t kGround = 0x3A2A1E;
constexpr uint32_t kEmblem = 0x9D856C;
constexpr uint32_t kLettering = 0xF0E8E0;

void Draw(cairo_t* cairo)
{
    // The ground covers the whole surface and no shape reaches (0, 0), so the corner colour read
    // back later is this one.
    SetSourceColorRef(cairo, kGround);
    cairo_paint(cairo);
    // A ring with a triangle inside: the play sign.
    SetSourceColorRef(cairo, kEmblem);
    cairo_set_line_width(cairo, 5);
    // The stroke is 5 wide, so the ring reaches 30.5 from its centre: from 19.5 to 80.5 both ways,
    // within the height of 100 and clear of the lettering at 92.
    cairo_arc(cairo, 50, 50, 28, 0, 2 * 3.14159265358979);
    cairo_stroke(cairo);
    cairo_move_to(cairo, 41, 35);
    cairo_line_to(cairo, 66, 50);
    cairo_line_to(cairo, 41, 65);
    cairo_close_path(cairo);
    cairo_fill(cairo);
    SetSourceColorRef(cairo, kLettering);
    cairo_select_font_face(cairo, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cairo, 24);
    cairo_move_to(cairo, 92, 48);
    cairo_show_text(cairo, "Tuvik");
    cairo_set_font_size(cairo, 14);
    cairo_move_to(cairo, 92, 68);
    cairo_show_text(cairo, "Player");
}
} // namespace

SplashPicture::SplashPicture()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    // cairo does not answer null on failure but a surface in an error state, which still has to be
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cairo = cairo_create(surface);
    Draw(cairo);
    cairo_destroy(cairo);
    // Flushed before ColorRefAt reads the pixel memory directly, as cairo may still hold drawing
    // back.
    cairo_surface_flush(surface);
    surface_ = surface;
    cornerColor_ = ColorRefAt(surface_, 0, 0);
}

SplashPicture::~SplashPicture()
{
    if (surface_)
        cairo_surface_destroy(surface_);
}

bool SplashPicture::IsMade() const
{
    return surface_ != nullptr;
}
