#pragma once
// The windows layer's own connection to the X server, opened at its first
// use and shared by every thread: each use holds its lock, so no thread
// depends on Xlib's own locking.
#include <functional>

struct _XDisplay;

namespace X11Connection {
// Runs the work with the display under the lock; false (the work not run)
// when there is no X server to be had.
bool With(const std::function<void(_XDisplay* display)>& work);
} // namespace X11Connection
