/*
 * Makes windows on its own X connection and reads pixels, cursors and window places back from the
 * server. Open must succeed before the methods that talk to the server are called, as they use the
 * display without a null test. Pixel and cursor reads sync first, so earlier requests on this
 * connection have taken effect. Where a window may be gone, an ignoring error handler is installed
 * for the call, and a sync before the old one returns makes late errors land in it.
 */
#include "tests/support/X11TestScreen.h"

#include "tests/support/X11TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

namespace {

// Xlib's default handler ends the process on an error; with this one the failing call just returns
// its failure value. Handlers are process-wide, so callers put the previous one back.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Scales a colour channel of any width to 0 to 255. For pixel 0x8000 and mask 0xF800 the shift is
// 11 and the mask becomes 31, so the value 16 gives 16 * 255 / 31 = 131. An empty mask gives 0.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    const unsigned long value = (pixel >> shift) & mask;
    return uint8_t(mask ? value * 255 / mask : 0);
}

}  // namespace

X11TestScreen::~X11TestScreen()
{
    if (display_)
        XCloseDisplay(display_);
}

bool X11TestScreen::Open()
{
    // A repeated call keeps the connection already open; after a failure it tries again.
    if (!display_)
        display_ = OpenTestDisplay(&failure_);
    return display_ != nullptr;
}

uint64_t X11TestScreen::MakeWindow(int32_t column, int32_t width, int32_t height, bool map)
{
    // Column 2 asks for x = 400, with no border.
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), column * 200, 0,
                                              unsigned(width), unsigned(height), 0, 0, 0);
    if (map)
        XMapWindow(display_, window);
    XSync(display_, False);
    return window;
}

bool X11TestScreen::WindowExists(uint64_t window)
{
    // Asking about a window that is gone is an error the test expects.
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XWindowAttributes attributes{};
    const bool exists = XGetWindowAttributes(display_, Window(window), &attributes) != 0;
    XSync(display_, False);
    XSetErrorHandler(previous);
    return exists;
}

namespace {
Rgba PixelOf(XImage& image, int32_t x, int32_t y)
{
    const unsigned long pixel = XGetPixel(&image, x, y);
    return {Channel(pixel, image.red_mask), Channel(pixel, image.green_mask), Channel(pixel, image.blue_mask), 255};
}
} // namespace

Rgba X11TestScreen::ScreenPixel(uint64_t window, int32_t x, int32_t y)
{
    XSync(display_, False);
    XImage* image = XGetImage(display_, Window(window), x, y, 1, 1, AllPlanes, ZPixmap);
    // Alpha 0 tells a failed read from a real pixel, whose alpha is 255.
    if (!image)
        return {0, 0, 0, 0};
    const Rgba rgba = PixelOf(*image, 0, 0);
    XDestroyImage(image);
    return rgba;
}

PixelImage X11TestScreen::ScreenImage(uint64_t window, int32_t width, int32_t height)
{
    XSync(display_, False);
    const XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XImage* image = XGetImage(display_, Window(window), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(display_, False);
    XSetErrorHandler(previous);
    PixelImage read;
    if (!image)
        return read;
    read.width = width;
    read.height = height;
    read.bytes.reserve(size_t(width) * size_t(height) * 4u);
    // XImage rows run top-down, so counting down puts the bottom row first: height 3 copies rows
    // 2, 1, 0.
    for (int32_t row = height - 1; row >= 0; --row)
        for (int32_t x = 0; x < width; ++x) {
            const Rgba pixel = PixelOf(*image, x, row);
            read.bytes.insert(read.bytes.end(), pixel.begin(), pixel.end());
        }
    XDestroyImage(image);
    return read;
}

std::vector<unsigned long> X11TestScreen::ShownCursor()
{
    XSync(display_, False);
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (!image)
        return {};
    // Four leading values, then width * height pixels, so comparing two results compares size, hot
    // spot and picture at once. XFixes keeps each pixel in an unsigned long, hence the element
    // type.
    std::vector<unsigned long> shown = {image->width, image->height, image->xhot, image->yhot};
    shown.insert(shown.end(), image->pixels, image->pixels + size_t(image->width) * size_t(image->height));
    XFree(image);
    return shown;
}

std::vector<unsigned long> X11TestScreen::CursorOfGlyph(int32_t column, unsigned int glyph)
{
    const Window window = Window(MakeWindow(column, 40, 40));
    const Cursor cursor = XCreateFontCursor(display_, glyph);
    XDefineCursor(display_, window, cursor);
    // The middle of the 40 x 40 window; the server shows a window's cursor only while the pointer
    // is in it, so the cursor is read before the window is destroyed.
    XWarpPointer(display_, None, window, 0, 0, 0, 0, 20, 20);
    std::vector<unsigned long> shown = ShownCursor();
    XDestroyWindow(display_, window);
    XFreeCursor(display_, cursor);
    XSync(display_, False);
    return shown;
}

std::pair<int32_t, int32_t> X11TestScreen::ScreenPoint(uint64_t window, int32_t x, int32_t y)
{
    int screenX = 0;
    int screenY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, Window(window), DefaultRootWindow(display_), x, y, &screenX, &screenY, &child);
    return {screenX, screenY};
}

uint64_t X11TestScreen::FindShownTopLevel(const TopLevelMatch& match)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window may go while it is looked at.
    const XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    uint64_t found = 0;
    // Children come in stacking order from the bottom up, so with several matches the lowest
    // window wins.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes{};
            // Skips unmapped windows and those that went after the tree was read.
            if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            const ScreenRect place{attributes.x, attributes.y, attributes.width, attributes.height};
            // Windows with override_redirect bypass the window manager, which is what the popup
            // flag passes on.
            if (match(children[i], place, attributes.override_redirect))
                found = children[i];
        }
        if (children)
            XFree(children);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    return found;
}

std::optional<ScreenRect> X11TestScreen::PopupOver(int32_t x, int32_t y)
{
    std::optional<ScreenRect> found;
    FindShownTopLevel([&](uint64_t, const ScreenRect& place, bool popup) {
        // The far edges are exclusive: a popup at x = 100 with width 50 covers 100 to 149.
        if (popup && x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height)
            found = place;
        return found.has_value();
    });
    return found;
}

uint64_t X11TestScreen::WindowTitled(const std::string& title)
{
    return FindShownTopLevel([&](uint64_t window, const ScreenRect&, bool) {
        char* name = nullptr;
        // A window without a name is passed over; otherwise the title must match exactly.
        if (!XFetchName(display_, Window(window), &name) || !name)
            return false;
        const bool same = title == name;
        XFree(name);
        return same;
    });
}
