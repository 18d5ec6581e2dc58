#pragma once
// The interim host's top-level X window: the player draws into it, and its
// events (resize, expose, close) come back to the host's loop, and its
// keyboard and mouse input as window messages for the player.
#include "Core/Utility/Rect.h"
#include "Hosts/Browser/WindowMessage.h"
#include "Hosts/Browser/X11CursorShapes.h"
#include "Hosts/Browser/X11Keyboard.h"

#include <array>
#include <cstdint>
#include <deque>

struct _XDisplay;

class HostWindow {
public:
    enum class Event { Idle, Resized, Exposed, TogglePause, Closed, Input };

    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // False when there is no display to open the window on. An unmapped
    // window is never seen; it still receives the events sent to it.
    bool Open(int32_t width, int32_t height, const char* title, bool map = true);
    // The X window, as the player takes a window handle.
    void* Handle() const;
    Rect ClientRect() const { return Rect{0, 0, width_, height_}; }
    // The next event, waiting at most timeoutMs for one.
    Event Next(int32_t timeoutMs);
    // After Event::Input: the message, and the keyboard's state as it was.
    const WindowMessage& Message() const { return message_; }
    KeyboardState& Keyboard() { return keyboard_; }
    // Shows the player's cursor number over the window; a number outside
    // the player's cursors changes nothing.
    void SetCursor(int32_t cursor);
    // The cursor number shown; 0, the arrow, until one is set.
    int32_t GetCursor() const { return cursor_; }

private:
    Event Translate(union _XEvent& event);
    // A key's messages: down (with its character) or up.
    Event QueueKey(unsigned long keySymbol, unsigned int modifiers, char16_t character, bool pressed);
    void Queue(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The X cursor of a cursor number, made at its first use.
    unsigned long CursorOf(int32_t cursor);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long deleteMessage_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::deque<WindowMessage> pending_;
    WindowMessage message_;
    X11Keyboard keyboard_;
    // The last press of the left button, to tell a double-click.
    unsigned long lastPressTime_ = 0;
    bool pressedBefore_ = false;
    int32_t cursor_ = 0;
    std::array<unsigned long, X11CursorShapes::kCursorCount> cursors_{};
};
