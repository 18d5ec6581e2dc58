#include "Hosts/Browser/X11CursorShapes.h"

#include <X11/cursorfont.h>

namespace {
// By cursor number. The two of the engine's own (4 and 5) are hands: they
// mark what can be clicked and what can be dragged.
constexpr int32_t kShapes[X11CursorShapes::kCursorCount] = {
    XC_left_ptr,                // 0 arrow
    X11CursorShapes::kHidden,   // 1 none
    XC_left_ptr,                // 2 arrow
    XC_crosshair,               // 3 cross
    XC_hand2,                   // 4 the engine's first
    XC_hand1,                   // 5 the engine's second
    XC_question_arrow,          // 6 help
    XC_xterm,                   // 7 I-beam
    XC_X_cursor,                // 8 no
    XC_fleur,                   // 9 size all
    XC_bottom_left_corner,      // 10 size NE-SW
    XC_sb_v_double_arrow,       // 11 size N-S
    XC_bottom_right_corner,     // 12 size NW-SE
    XC_sb_h_double_arrow,       // 13 size W-E
    XC_watch,                   // 14 wait
};
} // namespace

int32_t X11CursorShapes::ShapeOf(int32_t cursor)
{
    if (cursor < 0 || cursor >= kCursorCount)
        return kNone;
    return kShapes[cursor];
}
