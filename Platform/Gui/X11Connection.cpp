#include "Platform/Gui/X11Connection.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

namespace {
std::mutex connectionLock;
Display* connection = nullptr;
bool tried = false;

// A request about a window that is gone raises an error event: it is the
// caller's answer (nothing found), never the end of the process.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

bool X11Connection::With(const std::function<void(_XDisplay* display)>& work)
{
    std::lock_guard hold(connectionLock);
    if (!tried) {
        tried = true;
        if (std::getenv("DISPLAY"))
            connection = XOpenDisplay(nullptr);
    }
    if (!connection)
        return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    work(connection);
    XSync(connection, False);
    XSetErrorHandler(previous);
    return true;
}
