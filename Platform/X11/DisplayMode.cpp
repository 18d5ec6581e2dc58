/*
 * Reads the default screen's mode over a connection that lives only for this call; mode is left
 * untouched when the connection cannot be opened.
 */
#include "Platform/X11/DisplayMode.h"

#include "Platform/X11/X11Connection.h"

#include <X11/Xlib.h>

bool ReadDisplayMode(DisplayMode& mode, const char* displayName)
{
    X11Connection connection;
    if (!connection.Open(displayName))
        return false;
    Display* display = connection.Display();
    const int screen = DefaultScreen(display);
    // The text belongs to the connection, so it is copied before that closes.
    const char* vendor = ServerVendor(display);
    mode.deviceName = vendor ? vendor : "";
    mode.width = DisplayWidth(display, screen);
    mode.height = DisplayHeight(display, screen);
    mode.bitsPerPixel = DefaultDepth(display, screen);
    mode.refreshRate = 0;
    return true;
}
