#pragma once
// Cursors shown over a window, and the pointer as a window sees it. The
// window is an X window id carried as a handle; null stands for none.
#include <cstdint>

enum class CursorKind : int32_t {
    kArrow,
    kHidden,
    kCross,
    // What can be clicked, and what can be dragged.
    kLinkHand,
    kDragHand,
    kHelp,
    kIBeam,
    kNo,
    kSizeAll,
    kSizeNeSw,
    kSizeNs,
    kSizeNwSe,
    kSizeWe,
    kWait,
};

namespace WindowCursor {
// The shape's glyph of the X cursor font; kHiddenGlyph for the hidden
// cursor, which the font has none of.
constexpr int32_t kHiddenGlyph = -1;
int32_t GlyphOf(CursorKind shape);

// Shows the shape over the window; false when there is no display or no
// such window.
bool Show(void* window, CursorKind shape);
// The pointer in the window's client coordinates; false when the window
// system gives none (no display, no window, another screen).
bool PointerPosition(void* window, int32_t& x, int32_t& y);
// Moves the pointer to the client point of the window.
bool MovePointer(void* window, int32_t x, int32_t y);
} // namespace WindowCursor
