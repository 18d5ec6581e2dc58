#pragma once
// Where a GL context draws: an off-screen pbuffer, an existing X window, or a
// child window that the context makes inside a given X window.
#include <cstdint>

struct GLTarget {
    enum class Kind { Headless, Window, ChildWindow };

    Kind kind = Kind::Headless;
    // The X window drawn into (Window) or the parent of the child (ChildWindow).
    uint64_t window = 0;
    // Size of the pbuffer or of the child window; a Window has its own size.
    int32_t width = 0;
    int32_t height = 0;
    // X display name for the window kinds; empty means $DISPLAY.
    const char* displayName = nullptr;

    static GLTarget Headless(int32_t width, int32_t height)
    {
        return {Kind::Headless, 0, width, height, nullptr};
    }
    static GLTarget Window(uint64_t window, const char* displayName = nullptr)
    {
        return {Kind::Window, window, 0, 0, displayName};
    }
    static GLTarget ChildWindow(uint64_t parent, int32_t width, int32_t height,
                                const char* displayName = nullptr)
    {
        return {Kind::ChildWindow, parent, width, height, displayName};
    }
};
