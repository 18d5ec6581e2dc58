#pragma once
// The interim host's top-level X window: the player draws into it, and its
// events (resize, expose, close, keys) come back to the host's loop.
#include "Core/Utility/Rect.h"

#include <cstdint>

struct _XDisplay;

class HostWindow {
public:
    enum class Event { Idle, Resized, Exposed, TogglePause, Closed };

    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // False when there is no display to open the window on.
    bool Open(int32_t width, int32_t height, const char* title);
    // The X window, as the player takes a window handle.
    void* Handle() const;
    Rect ClientRect() const { return Rect{0, 0, width_, height_}; }
    // The next event, waiting at most timeoutMs for one.
    Event Next(int32_t timeoutMs);

private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long deleteMessage_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
