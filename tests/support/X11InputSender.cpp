#include "tests/support/X11InputSender.h"

#include <X11/Xlib.h>

namespace {
// Far enough apart that no two presses make a double-click.
constexpr Time kEventSpacingMs = 1000;
Time nextTime = kEventSpacingMs;

template <typename Event>
void Address(Event& event, Display* display, Window window)
{
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.time = nextTime;
    nextTime += kEventSpacingMs;
    event.same_screen = True;
}
} // namespace

X11InputSender::X11InputSender(unsigned long window) : display_(XOpenDisplay(nullptr)), window_(window) {}

X11InputSender::~X11InputSender()
{
    if (display_)
        XCloseDisplay(display_);
}

void X11InputSender::Key(unsigned long keySymbol, unsigned int modifiers, bool press)
{
    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.type = press ? KeyPress : KeyRelease;
    Address(key, display_, window_);
    key.state = modifiers;
    key.keycode = XKeysymToKeycode(display_, keySymbol);
    Send(event, press ? KeyPressMask : KeyReleaseMask);
}

void X11InputSender::LeftButton(int32_t x, int32_t y, bool press)
{
    XEvent event{};
    MovePointer(x, y);
    XButtonEvent& button = event.xbutton;
    button.type = press ? ButtonPress : ButtonRelease;
    Address(button, display_, window_);
    button.x = x;
    button.y = y;
    button.button = Button1;
    Send(event, press ? ButtonPressMask : ButtonReleaseMask);
}

void X11InputSender::Motion(int32_t x, int32_t y)
{
    XEvent event{};
    MovePointer(x, y);
    XMotionEvent& motion = event.xmotion;
    motion.type = MotionNotify;
    Address(motion, display_, window_);
    motion.x = x;
    motion.y = y;
    Send(event, PointerMotionMask);
}

void X11InputSender::Leave()
{
    XEvent event{};
    XCrossingEvent& crossing = event.xcrossing;
    crossing.type = LeaveNotify;
    Address(crossing, display_, window_);
    crossing.x = -1;
    crossing.y = -1;
    Send(event, LeaveWindowMask);
}

void X11InputSender::Focus(bool in)
{
    XEvent event{};
    XFocusChangeEvent& focus = event.xfocus;
    focus.type = in ? FocusIn : FocusOut;
    focus.display = display_;
    focus.window = window_;
    focus.mode = NotifyNormal;
    focus.detail = NotifyNonlinear;
    Send(event, FocusChangeMask);
}

void X11InputSender::MovePointer(int32_t x, int32_t y)
{
    XWarpPointer(display_, None, window_, 0, 0, 0, 0, x, y);
}

void X11InputSender::Send(XEvent& event, long mask)
{
    XSendEvent(display_, window_, False, mask, &event);
    XFlush(display_);
}
