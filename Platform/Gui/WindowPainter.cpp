/*
 * Copies an RGBA picture into a cairo image and paints that onto an X window belonging to anyone.
 * The display connection is opened at the first valid Paint, kept for later calls and closed by
 * the destructor; a failed opening is tried again next time. While painting, X errors are
 * swallowed by a scoped guard.
 */
#include "Platform/Gui/WindowPainter.h"

#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>

namespace {
// A window that went away answers with an X error; it must not end the
// process. Xlib's handler is process-wide: it is swapped only around the
// painting and put back once the server has answered.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

class XErrorsIgnored {
public:
    explicit XErrorsIgnored(Display* display) : display_(display), previous_(XSetErrorHandler(IgnoreXError)) {}
    ~XErrorsIgnored()
    {
        // Errors arrive later than the requests that caused them. Waiting for the server here lets
        // them reach the ignoring handler before the previous one returns.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    XErrorsIgnored(const XErrorsIgnored&) = delete;
    XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

// The caller owns the surface, even a failed one: painting from that puts the cairo context into
// an error state, so Paint returns false.
cairo_surface_t* PictureSurface(const uint8_t* rgba, int32_t width, int32_t height)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS)
        return picture;
    cairo_surface_flush(picture);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* in = rgba + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            // Each RGB24 pixel is a 32-bit word with red above green above blue, and alpha is
            // dropped: bytes 0x12, 0x34, 0x56, 0xFF become 0x00123456.
            row[x] = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
        }
    }
    cairo_surface_mark_dirty(picture);
    return picture;
}
} // namespace

WindowPainter::~WindowPainter()
{
    if (display_)
        XCloseDisplay(display_);
}

bool WindowPainter::Paint(unsigned long window, const uint8_t* rgba, int32_t width, int32_t height)
{
    if (window == 0 || !rgba || width <= 0 || height <= 0)
        return false;
    if (!display_)
        display_ = XOpenDisplay(nullptr);
    if (!display_)
        return false;
    // Destroyed last on return, after the cairo objects below are released, so their requests are
    // covered too.
    const XErrorsIgnored ignored(display_);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return false;
    cairo_surface_t* target =
        cairo_xlib_surface_create(display_, window, attributes.visual, attributes.width, attributes.height);
    cairo_surface_t* picture = PictureSurface(rgba, width, height);
    cairo_t* cairo = cairo_create(target);
    cairo_set_source_surface(cairo, picture, 0, 0);
    cairo_paint(cairo);
    const bool painted = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    cairo_surface_destroy(picture);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    return painted;
}
