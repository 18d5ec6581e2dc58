#pragma once
// The player's cursor numbers (0 to 14) as shapes of the X cursor font.
#include <cstdint>

namespace X11CursorShapes {
// The number of cursors the player chooses from.
constexpr int32_t kCursorCount = 15;
// The shape of the hidden cursor, which the font has none of.
constexpr int32_t kHidden = -1;
// Not a cursor number: nothing changes.
constexpr int32_t kNone = -2;

// The font shape of the cursor number, kHidden or kNone.
int32_t ShapeOf(int32_t cursor);
} // namespace X11CursorShapes
