#pragma once
// The process-wide table of cursors presentations choose from (0 to 14),
// the current one, and the pointer in a window's client coordinates.
#include "Platform/Gui/WindowCursor.h"

#include <cstdint>

namespace QVCursor {
inline constexpr int32_t kCursorCount = 15;

// The control's cursors, by number: arrow, none, arrow, cross, the
// library's two hands, help, I-beam, no, the five sizing arrows and wait.
extern const CursorKind kControlCursors[kCursorCount];

// Loads at most kCursorCount entries, once per process; later calls change
// nothing.
void LoadCursors(const CursorKind* table, int32_t count);
bool IsLoaded();
// Back to the state at the start of the process; for tests only.
void UnloadForTests();

// Makes a cursor of the table current and answers the one current before;
// any other number changes nothing and answers cursor 0. With a window the
// cursor is shown over it at once. Raises E_FAIL before the table is loaded.
int32_t SetCursor(int32_t index, void* window = nullptr);
int32_t GetCurrentCursor();

// The pointer in the window's client coordinates; (-1, -1) when the window
// system gives none.
void GetCursorPos(void* window, int32_t& x, int32_t& y);
// From the window's client coordinates to the screen, then moves the pointer.
void SetCursorPos(int32_t x, int32_t y, void* window);
} // namespace QVCursor
