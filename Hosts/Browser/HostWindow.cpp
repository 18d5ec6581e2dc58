#include "Hosts/Browser/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

HostWindow::~HostWindow()
{
    if (!display_)
        return;
    if (window_)
        XDestroyWindow(display_, window_);
    for (const unsigned long cursor : cursors_)
        if (cursor)
            XFreeCursor(display_, cursor);
    XCloseDisplay(display_);
}

bool HostWindow::Open(int32_t width, int32_t height, const char* title, bool map)
{
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        return false;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, BlackPixel(display_, screen),
                                  BlackPixel(display_, screen));
    if (!window_)
        return false;
    width_ = width;
    height_ = height;
    XStoreName(display_, window_, title);
    XSelectInput(display_, window_,
                 StructureNotifyMask | ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                     ButtonReleaseMask | PointerMotionMask | LeaveWindowMask);
    deleteMessage_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    Atom protocols[] = {static_cast<Atom>(deleteMessage_)};
    XSetWMProtocols(display_, window_, protocols, 1);
    if (map)
        XMapWindow(display_, window_);
    // The GL layer draws into the window from its own connection: it must
    // exist on the server first.
    XSync(display_, False);
    return true;
}

void* HostWindow::Handle() const
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window_));
}

void HostWindow::SetCursor(int32_t cursor)
{
    if (!display_ || X11CursorShapes::ShapeOf(cursor) == X11CursorShapes::kNone)
        return;
    cursor_ = cursor;
    XDefineCursor(display_, window_, CursorOf(cursor));
    XFlush(display_);
}

unsigned long HostWindow::CursorOf(int32_t cursor)
{
    unsigned long& made = cursors_[static_cast<size_t>(cursor)];
    if (made)
        return made;
    const int32_t shape = X11CursorShapes::ShapeOf(cursor);
    if (shape != X11CursorShapes::kHidden) {
        made = XCreateFontCursor(display_, static_cast<unsigned int>(shape));
        return made;
    }
    // No cursor: one of a single transparent pixel.
    static const char kEmpty[1] = {0};
    const Pixmap blank = XCreateBitmapFromData(display_, window_, kEmpty, 1, 1);
    XColor black{};
    made = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
    XFreePixmap(display_, blank);
    return made;
}

namespace {
// Two presses of the left button this close in time make a double-click.
constexpr unsigned long kDoubleClickMs = 400;
} // namespace

HostWindow::Event HostWindow::Next(int32_t timeoutMs)
{
    if (!display_)
        return Event::Idle;
    if (!pending_.empty()) {
        message_ = pending_.front();
        pending_.pop_front();
        return Event::Input;
    }
    if (XPending(display_) == 0) {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        if (poll(&connection, 1, timeoutMs) <= 0 || XPending(display_) == 0)
            return Event::Idle;
    }
    XEvent event;
    XNextEvent(display_, &event);
    const Event translated = Translate(event);
    if (translated == Event::Idle && !pending_.empty())
        return Next(0);
    return translated;
}

void HostWindow::Queue(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    pending_.push_back({message, wParam, lParam});
}

HostWindow::Event HostWindow::QueueKey(unsigned long keySymbol, unsigned int modifiers, char16_t character,
                                       bool pressed)
{
    // The host keeps two keys for itself.
    if (keySymbol == XK_Escape)
        return pressed ? Event::Closed : Event::Idle;
    if (keySymbol == XK_Pause)
        return pressed ? Event::TogglePause : Event::Idle;
    keyboard_.SetEventState(modifiers, character);
    const uint32_t virtualKey = X11Keyboard::VirtualKeyOfSymbol(keySymbol);
    if (virtualKey != 0)
        Queue(pressed ? WindowMessage::kKeyDown : WindowMessage::kKeyUp, virtualKey, 0);
    if (pressed && character != 0)
        Queue(WindowMessage::kChar, character, 0);
    return Event::Idle;
}

HostWindow::Event HostWindow::Translate(XEvent& event)
{
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.width == width_ && event.xconfigure.height == height_)
            return Event::Idle;
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
        return Event::Resized;
    case Expose:
        return event.xexpose.count == 0 ? Event::Exposed : Event::Idle;
    case ClientMessage:
        return static_cast<unsigned long>(event.xclient.data.l[0]) == deleteMessage_ ? Event::Closed : Event::Idle;
    case KeyPress:
    case KeyRelease: {
        char text[8] = {};
        const int length = XLookupString(&event.xkey, text, sizeof(text), nullptr, nullptr);
        const char16_t character = length == 1 ? static_cast<char16_t>(static_cast<unsigned char>(text[0])) : 0;
        return QueueKey(XLookupKeysym(&event.xkey, 0), event.xkey.state, character, event.type == KeyPress);
    }
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            const bool doubleClick = pressedBefore_ && event.xbutton.time - lastPressTime_ <= kDoubleClickMs;
            pressedBefore_ = !doubleClick;
            lastPressTime_ = event.xbutton.time;
            Queue(doubleClick ? WindowMessage::kLeftButtonDoubleClick : WindowMessage::kLeftButtonDown, 0,
                  WindowMessage::PackPoint(event.xbutton.x, event.xbutton.y));
        }
        return Event::Idle;
    case ButtonRelease:
        if (event.xbutton.button == Button1)
            Queue(WindowMessage::kLeftButtonUp, 0, WindowMessage::PackPoint(event.xbutton.x, event.xbutton.y));
        return Event::Idle;
    case MotionNotify:
        Queue(WindowMessage::kMouseMove, 0, WindowMessage::PackPoint(event.xmotion.x, event.xmotion.y));
        return Event::Idle;
    case LeaveNotify:
        Queue(WindowMessage::kMouseLeave, 0, WindowMessage::PackPoint(event.xcrossing.x, event.xcrossing.y));
        return Event::Idle;
    default:
        return Event::Idle;
    }
}
