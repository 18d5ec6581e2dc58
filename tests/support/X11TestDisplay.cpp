/*
 * Opens an X connection and, on failure, builds the reason from the DISPLAY value, errno and the
 * number of open file descriptors.
 */
#include "tests/support/X11TestDisplay.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
// The files this process holds open: a connection needs one more.
size_t OpenFiles()
{
    std::error_code error;
    size_t count = 0;
    // The count includes the descriptor this iteration itself holds on the directory.
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++count;
    return count;
}
} // namespace

_XDisplay* OpenTestDisplay(std::string* why)
{
    const char* name = std::getenv("DISPLAY");
    // Cleared so that an error left by an earlier call isn't reported as the cause.
    errno = 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display && why) {
        // Saved before the string building and the directory walk can change it.
        const int error = errno;
        *why = std::string("cannot connect to DISPLAY ") + (name ? name : "(not set)") +
               (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) + " (with " +
               std::to_string(OpenFiles()) + " files open)";
    }
    return display;
}
