#pragma once
// The page's top-level X window, which is the control's window: the control
// draws into it, its events (resize, expose, close) come back to the host's
// loop, and its keyboard, mouse and focus as window messages for the
// control. Shown, it takes the keyboard focus, as a browser's page does.
#include "Core/Utility/Rect.h"
#include "_Win32/TuvikClient/WindowMessage.h"
#include "Hosts/Browser/X11Keyboard.h"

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

private:
    Event Translate(union _XEvent& event);
    // A key's messages: down (with its character) or up.
    Event QueueKey(unsigned long keySymbol, unsigned int modifiers, char16_t character, bool pressed);
    void Queue(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The pointer moved to the point: the cursor is set, then the move told.
    void QueueMove(int32_t x, int32_t y);
    void TakeFocusOnceShown();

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
};
