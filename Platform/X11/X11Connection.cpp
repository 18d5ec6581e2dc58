/*
 * Owns one connection to an X server and does window work on it for callers that hold windows as
 * plain 64-bit ids. Open must succeed before windows are queried, created, resized or destroyed.
 * Xlib sends most requests without waiting, so these methods set an error trap first and take
 * their result from its Sync. The colormap made for a child window is kept until the destructor.
 */
#include "Platform/X11/X11Connection.h"

#include "Platform/X11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

X11Connection::~X11Connection()
{
    if (!display_)
        return;
    // The colormap is freed first, as that request needs the open connection.
    if (colormap_ != 0)
        XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
    X11ErrorTrap::Unregister(display_);
}

bool X11Connection::Open(const char* name)
{
    display_ = XOpenDisplay(name && *name ? name : nullptr);
    if (!display_)
        return false;
    X11ErrorTrap::Register(display_);
    return true;
}

bool X11Connection::QueryWindowVisual(uint64_t window, X11WindowVisual& visual)
{
    if (window == 0)
        return false;
    X11ErrorTrap trap(display_);
    XWindowAttributes attributes{};
    const Status status = XGetWindowAttributes(display_, static_cast<Window>(window), &attributes);
    // The window id comes from outside and may name no living window, so the attributes count only
    // when both the trap and the call report success.
    if (!trap.Sync() || status == 0 || !attributes.visual)
        return false;
    visual.visualId = XVisualIDFromVisual(attributes.visual);
    visual.depth = attributes.depth;
    return true;
}

uint64_t X11Connection::CreateChildWindow(uint64_t parent, uint64_t visualId, int32_t width,
                                          int32_t height)
{
    if (parent == 0 || width <= 0 || height <= 0)
        return 0;
    XVisualInfo pattern{};
    pattern.visualid = static_cast<VisualID>(visualId);
    int count = 0;
    // Asks for the visual by its id; an id the server does not offer ends here, before anything is
    // created.
    XVisualInfo* info = XGetVisualInfo(display_, VisualIDMask, &pattern, &count);
    if (!info || count < 1) {
        if (info)
            XFree(info);
        return 0;
    }
    X11ErrorTrap trap(display_);
    // The parent may sit on another visual: the child brings its own colormap
    // and border, or the server refuses it.
    if (colormap_ == 0)
        colormap_ = XCreateColormap(display_, static_cast<Window>(parent), info->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap_;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    const Window child = XCreateWindow(display_, static_cast<Window>(parent), 0, 0,
                                       static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                       info->depth, InputOutput, info->visual,
                                       CWColormap | CWBorderPixel | CWBackPixmap, &attributes);
    XFree(info);
    XMapWindow(display_, child);
    // XCreateWindow returns an id before the server has answered, so a nonzero child does not
    // prove that the window exists. Only this round trip shows whether the colormap, the window
    // and the mapping were accepted.
    if (!trap.Sync()) {
        if (child != 0)
            XDestroyWindow(display_, child);
        return 0;
    }
    return child;
}

bool X11Connection::ResizeWindow(uint64_t window, int32_t width, int32_t height)
{
    if (window == 0 || width <= 0 || height <= 0)
        return false;
    // Zero sizes were refused above because the protocol has no empty windows, and a negative one
    // would turn huge in the unsigned cast.
    X11ErrorTrap trap(display_);
    XResizeWindow(display_, static_cast<Window>(window), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    return trap.Sync();
}

void X11Connection::DestroyWindow(uint64_t window)
{
    if (window == 0)
        return;
    X11ErrorTrap trap(display_);
    XDestroyWindow(display_, static_cast<Window>(window));
    // The result is dropped: a window that is already gone needs no further work.
    trap.Sync();
}

void X11Connection::Sync()
{
    if (display_)
        XSync(display_, False);
}
