#pragma once
// The page's top-level GTK window. Its drawing area has an X window of its
// own, which is the control's window: the player and the control draw into
// it and GTK never paints over them. The window's resizing and closing come
// back to the host's loop, its keyboard, mouse and focus as window messages
// for the control. Shown, it takes the keyboard focus, as a browser's page
// does. Its events arrive through the thread's default GLib main context.
#include "Core/Utility/Rect.h"
#include "Client/Control/WindowMessage.h"
#include "Hosts/Browser/X11Keyboard.h"

#include <cstdint>
#include <deque>
#include <functional>

typedef struct _GtkWidget GtkWidget;

class HostWindow {
public:
    enum class Event { Idle, Resized, TogglePause, Closed, Input };

    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // False when there is no display to open the window on.
    bool Open(int32_t width, int32_t height, const char* title);
    void SetTitle(const char* title);
    // The drawing area's X window, as the player takes a window handle.
    void* Handle() const;
    Rect ClientRect() const { return Rect{0, 0, width_, height_}; }
    // The next event, running the main context at most timeoutMs for one.
    Event Next(int32_t timeoutMs);
    // Told at once when the window is asked to close (its frame's close,
    // the escape key), before the Closed event: also while a modal dialog
    // keeps the events of the window from GTK's own handling.
    void OnCloseAsked(std::function<void()> listener) { onCloseAsked_ = std::move(listener); }
    // After Event::Input: the message, and the keyboard's state as it was.
    const WindowMessage& Message() const { return message_; }
    KeyboardState& Keyboard() { return keyboard_; }

private:
    friend class HostWindowSignals;

    // What the window's signals made, in their order; a message keeps the
    // keyboard's state of its key event.
    struct Pending {
        Event event = Event::Idle;
        WindowMessage message;
        unsigned int modifiers = 0;
        char16_t character = 0;
    };

    void Queue(Event event) { pending_.push_back({event, {}, 0, 0}); }
    // The window is asked to close: told once.
    void AskClose();
    // A message of the mouse or the focus, with the X modifier mask.
    void Queue(uint32_t message, uintptr_t wParam, intptr_t lParam, unsigned int modifiers);
    // A key's messages: down (with its character) or up.
    void QueueKey(uint16_t hardwareKeycode, unsigned long keySymbol, unsigned int modifiers, bool pressed);
    void QueueButton(unsigned int button, uint32_t time, int32_t x, int32_t y, unsigned int modifiers, bool pressed);
    // The pointer moved to the point: the cursor is set, then the move told.
    void QueueMove(int32_t x, int32_t y, unsigned int modifiers);
    void QueueResize(int32_t width, int32_t height);
    void TakeFocusOnceShown();

    GtkWidget* window_ = nullptr;
    GtkWidget* area_ = nullptr;
    unsigned long areaWindow_ = 0;
    bool shown_ = false;
    bool closeAsked_ = false;
    std::function<void()> onCloseAsked_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::deque<Pending> pending_;
    WindowMessage message_;
    X11Keyboard keyboard_;
    // The last press of the left button, to tell a double-click.
    uint32_t lastPressTime_ = 0;
    bool pressedBefore_ = false;
};
