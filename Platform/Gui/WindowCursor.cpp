/*
 * Sets a window's cursor and reads or moves the pointer over X11. Each operation that talks to the
 * server runs inside X11Connection::With, whose lock also guards the table of cursors made so far.
 * Results start out false and turn true only inside the work, so a missing display and a missing
 * window look the same to the caller.
 */
#include "Platform/Gui/WindowCursor.h"

#include "Platform/Gui/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <array>

namespace {
// Counts on kWait being the last enumerator: its value 13 gives 14 shapes. A shape added after it
// would be refused by IsShape.
constexpr size_t kShapeCount = static_cast<size_t>(CursorKind::kWait) + 1;

// By shape, in the order of the enumeration.
constexpr std::array<int32_t, kShapeCount> kGlyphs = {
    XC_left_ptr,            // arrow
    WindowCursor::kHiddenGlyph,
    XC_crosshair,           // cross
    XC_hand2,               // link hand
    XC_hand1,               // drag hand
    XC_question_arrow,      // help
    XC_xterm,               // I-beam
    XC_X_cursor,            // no
    XC_fleur,               // size all
    XC_bottom_left_corner,  // size NE-SW
    XC_sb_v_double_arrow,   // size N-S
    XC_bottom_right_corner, // size NW-SE
    XC_sb_h_double_arrow,   // size W-E
    XC_watch,               // wait
};

// Made once per shape on the shared connection, kept for the process.
std::array<Cursor, kShapeCount> made{};

Window WindowOf(void* window)
{
    return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

Cursor CursorOf(Display* display, Window window, CursorKind shape)
{
    // A reference into the table, so assigning to it below also stores the cursor for the next
    // call. Zero marks a shape not made yet.
    Cursor& cursor = made[static_cast<size_t>(shape)];
    if (cursor)
        return cursor;
    const int32_t glyph = WindowCursor::GlyphOf(shape);
    if (glyph != WindowCursor::kHiddenGlyph) {
        cursor = XCreateFontCursor(display, static_cast<unsigned int>(glyph));
        return cursor;
    }
    // No cursor: one of a single transparent pixel.
    static const char kEmpty[1] = {0};
    const Pixmap blank = XCreateBitmapFromData(display, window, kEmpty, 1, 1);
    XColor black{};
    // The bitmap serves as both source and mask; its zero mask bit leaves the pixel undrawn. The
    // server keeps what the cursor needs, so the pixmap can be freed at once.
    cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
    XFreePixmap(display, blank);
    return cursor;
}

bool IsShape(CursorKind shape)
{
    // The cast turns a negative value into a huge one, so this single comparison refuses both ends
    // of the range.
    return static_cast<size_t>(shape) < kShapeCount;
}
} // namespace

int32_t WindowCursor::GlyphOf(CursorKind shape)
{
    // An unknown shape gets the arrow's glyph here, while Show refuses it.
    return IsShape(shape) ? kGlyphs[static_cast<size_t>(shape)] : kGlyphs[0];
}

bool WindowCursor::Show(void* window, CursorKind shape)
{
    if (!window || !IsShape(shape))
        return false;
    bool shown = false;
    X11Connection::With([&](Display* display) {
        XWindowAttributes attributes;
        // XDefineCursor reports no failure of its own, so this request, which waits for the
        // server's reply, finds out first whether the window exists.
        if (!XGetWindowAttributes(display, WindowOf(window), &attributes))
            return;
        XDefineCursor(display, WindowOf(window), CursorOf(display, WindowOf(window), shape));
        shown = true;
    });
    return shown;
}

bool WindowCursor::PointerPosition(void* window, int32_t& x, int32_t& y)
{
    if (!window)
        return false;
    bool found = false;
    X11Connection::With([&](Display* display) {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        // False also when the pointer is on another screen than the window; x and y then keep the
        // caller's values.
        if (!XQueryPointer(display, WindowOf(window), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask))
            return;
        x = windowX;
        y = windowY;
        found = true;
    });
    return found;
}

bool WindowCursor::MovePointer(void* window, int32_t x, int32_t y)
{
    if (!window)
        return false;
    bool moved = false;
    X11Connection::With([&](Display* display) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, WindowOf(window), &attributes))
            return;
        // With no source window the move is unconditional, and x and y count from the target
        // window's origin.
        XWarpPointer(display, None, WindowOf(window), 0, 0, 0, 0, x, y);
        moved = true;
    });
    return moved;
}
