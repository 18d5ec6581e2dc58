#pragma once
// Whether a window's top-level window is the one the user works in: it, or
// a window inside it, has the keyboard focus.
#include <optional>

namespace WindowFocus {
// None when the handle names no window (no display, null, gone).
std::optional<bool> IsTopLevelActive(void* window);
} // namespace WindowFocus
