#pragma once
// Whether a window's top-level window is the one the user works in: it, or
// a window inside it, has the keyboard focus.
#include <optional>

namespace WindowFocus {
// None when the handle names no window (no display, null, gone).
std::optional<bool> IsTopLevelActive(void* window);
// The window's ancestor just below the root, which a window manager gives
// the focus; none when the handle names no window.
std::optional<unsigned long> TopLevelOf(void* window);
} // namespace WindowFocus
