/*
 * Holds one cursor table and one current number for the whole process. LoadCursors has to fill the
 * table before SetCursor is used; after that the number changes atomically, and the shape is
 * looked up under the table's lock only when there is a window to show it over. The pointer
 * functions go straight to WindowCursor and need no table.
 */
#include "Client/Control/QVCursor.h"

#include "Common/Code/QVExceptionClass.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {
constexpr const char16_t* kCursorSource = u"_Win32\\QVCursor";

std::mutex tableLock;
std::array<CursorKind, QVCursor::kCursorCount> table{};
std::atomic<bool> loaded{false};
// Written by the thread that runs scripts, read by the UI thread.
std::atomic<int32_t> current{0};

CursorKind ShapeOf(int32_t index)
{
    std::lock_guard hold(tableLock);
    return table[static_cast<size_t>(index)];
}
} // namespace

const CursorKind QVCursor::kControlCursors[kCursorCount] = {
    CursorKind::kArrow,    CursorKind::kHidden,   CursorKind::kArrow,   CursorKind::kCross,
    CursorKind::kLinkHand, CursorKind::kDragHand, CursorKind::kHelp,    CursorKind::kIBeam,
    CursorKind::kNo,       CursorKind::kSizeAll,  CursorKind::kSizeNeSw, CursorKind::kSizeNs,
    CursorKind::kSizeNwSe, CursorKind::kSizeWe,   CursorKind::kWait,
};

void QVCursor::LoadCursors(const CursorKind* shapes, int32_t count)
{
    std::lock_guard hold(tableLock);
    // Tested under the lock, so of two threads loading at once only the first fills the table. A
    // null or empty list leaves it unloaded, and a later call can still load it.
    if (loaded || !shapes || count <= 0)
        return;
    const int32_t kept = count < kCursorCount ? count : kCursorCount;
    // A list shorter than the table leaves the remaining entries as they were.
    for (int32_t i = 0; i < kept; ++i)
        table[static_cast<size_t>(i)] = shapes[i];
    loaded = true;
}

bool QVCursor::IsLoaded()
{
    return loaded;
}

void QVCursor::UnloadForTests()
{
    // Only the flag and the current number go back; the old entries stay until the next load
    // overwrites them.
    std::lock_guard hold(tableLock);
    loaded = false;
    current = 0;
}

int32_t QVCursor::SetCursor(int32_t index, void* window)
{
    if (!loaded)
        ThrowQVException(kCursorSource, 127, E_FAIL);
    if (index < 0 || index >= kCursorCount)
        return 0;
    // Reading the old number and storing the new one is a single step, so a change by another
    // thread cannot slip in between and be missing from the answer.
    const int32_t previous = current.exchange(index);
    if (window)
        WindowCursor::Show(window, ShapeOf(index));
    return previous;
}

int32_t QVCursor::GetCurrentCursor()
{
    return current;
}

void QVCursor::GetCursorPos(void* window, int32_t& x, int32_t& y)
{
    if (!WindowCursor::PointerPosition(window, x, y)) {
        x = -1;
        y = -1;
    }
}

void QVCursor::SetCursorPos(int32_t x, int32_t y, void* window)
{
    WindowCursor::MovePointer(window, x, y);
}
