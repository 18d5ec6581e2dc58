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

bool HostWindow::Open(int32_t width, int32_t height, const char* title)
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
    XSelectInput(display_, window_, StructureNotifyMask | ExposureMask | KeyPressMask);
    deleteMessage_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    Atom protocols[] = {static_cast<Atom>(deleteMessage_)};
    XSetWMProtocols(display_, window_, protocols, 1);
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

HostWindow::Event HostWindow::Next(int32_t timeoutMs)
{
    if (!display_)
        return Event::Idle;
    if (XPending(display_) == 0) {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        if (poll(&connection, 1, timeoutMs) <= 0 || XPending(display_) == 0)
            return Event::Idle;
    }
    XEvent event;
    XNextEvent(display_, &event);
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
    case KeyPress: {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Escape || key == XK_q)
            return Event::Closed;
        if (key == XK_space)
            return Event::TogglePause;
        return Event::Idle;
    }
    default:
        return Event::Idle;
    }
}
