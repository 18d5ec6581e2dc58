#include "tests/support/X11TestDisplay.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

_XDisplay* OpenTestDisplay(std::string* why)
{
    const char* name = std::getenv("DISPLAY");
    errno = 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display && why) {
        const int error = errno;
        *why = std::string("cannot connect to DISPLAY ") + (name ? name : "(not set)") +
               (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
    }
    return display;
}
