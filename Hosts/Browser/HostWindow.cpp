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
                     ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask);
    deleteMessage_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    Atom protocols[] = {static_cast<Atom>(deleteMessage_)};
    XSetWMProtocols(display_, window_, protocols, 1);
    if (map) {
        XMapWindow(display_, window_);
        TakeFocusOnceShown();
    }
    // The GL layer draws into the window from its own connection: it must
    // exist on the server first.
    XSync(display_, False);
    return true;
}

void* HostWindow::Handle() const
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window_));
}

namespace {
Bool IsMapOf(Display*, XEvent* event, XPointer window)
{
    return event->type == MapNotify && event->xmap.window == reinterpret_cast<Window>(window);
}
} // namespace

void HostWindow::TakeFocusOnceShown()
{
    // Focus goes only to a window the server shows.
    XEvent mapped;
    XIfEvent(display_, &mapped, IsMapOf, reinterpret_cast<XPointer>(window_));
    // A window manager may show its frame later: it then gives the focus.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
}

namespace {
// Neither a move inside the window nor a grab's passing focus.
bool IsApplicationFocus(const XFocusChangeEvent& focus)
{
    return focus.detail != NotifyInferior && focus.mode == NotifyNormal;
}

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

void HostWindow::QueueMove(int32_t x, int32_t y)
{
    Queue(WindowMessage::kSetCursor, window_,
          WindowMessage::kClientHit | static_cast<intptr_t>(WindowMessage::kMouseMove) << 16);
    Queue(WindowMessage::kMouseMove, 0, WindowMessage::PackPoint(x, y));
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
        } else if (event.xbutton.button == Button3) {
            Queue(WindowMessage::kRightButtonDown, 0, WindowMessage::PackPoint(event.xbutton.x, event.xbutton.y));
        }
        return Event::Idle;
    case ButtonRelease:
        if (event.xbutton.button == Button1)
            Queue(WindowMessage::kLeftButtonUp, 0, WindowMessage::PackPoint(event.xbutton.x, event.xbutton.y));
        else if (event.xbutton.button == Button3)
            Queue(WindowMessage::kRightButtonUp, 0, WindowMessage::PackPoint(event.xbutton.x, event.xbutton.y));
        return Event::Idle;
    case MotionNotify:
        QueueMove(event.xmotion.x, event.xmotion.y);
        return Event::Idle;
    case EnterNotify:
        QueueMove(event.xcrossing.x, event.xcrossing.y);
        return Event::Idle;
    case LeaveNotify:
        Queue(WindowMessage::kMouseLeave, 0, 0);
        return Event::Idle;
    // The page's application gains or loses the user: its top-level window
    // takes or gives up the focus. Moves of the focus inside it change
    // nothing.
    case FocusIn:
        if (IsApplicationFocus(event.xfocus))
            Queue(WindowMessage::kActivateApp, 1, 0);
        return Event::Idle;
    case FocusOut:
        if (IsApplicationFocus(event.xfocus))
            Queue(WindowMessage::kActivateApp, 0, 0);
        return Event::Idle;
    default:
        return Event::Idle;
    }
}
