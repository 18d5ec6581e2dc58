/*
 * Links live traps into a per-thread chain through t_innermostTrap, which HandleError walks from
 * the newest outwards to find the one that records an error. The list of own connections and the
 * previous handler are shared between threads under g_mutex. Traps must be destroyed in reverse
 * order of creation, on the thread that made them.
 */
#include "Platform/X11/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Never destroyed: a control thread let go at exit still closes its display.
std::mutex& g_mutex = *new std::mutex;
std::vector<Display*>& g_ownDisplays = *new std::vector<Display*>;
XErrorHandler g_previousHandler = nullptr;
bool g_installed = false;

thread_local X11ErrorTrap* t_innermostTrap = nullptr;

int HandleError(Display* display, XErrorEvent* event)
{
    for (X11ErrorTrap* trap = t_innermostTrap; trap; trap = trap->Outer()) {
        if (trap->Display() == display) {
            trap->Record(event->error_code);
            return 0;
        }
    }
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (std::find(g_ownDisplays.begin(), g_ownDisplays.end(), display) != g_ownDisplays.end())
            return 0;
        previous = g_previousHandler;
    }
    // Called after the lock is released, so a previous handler that registers or unregisters a
    // connection does not block on g_mutex.
    return previous ? previous(display, event) : 0;
}

}  // namespace

void X11ErrorTrap::Register(_XDisplay* display)
{
    std::lock_guard lock(g_mutex);
    if (!g_installed) {
        g_previousHandler = XSetErrorHandler(HandleError);
        g_installed = true;
    }
    g_ownDisplays.push_back(display);
}

void X11ErrorTrap::Unregister(_XDisplay* display)
{
    std::lock_guard lock(g_mutex);
    auto found = std::find(g_ownDisplays.begin(), g_ownDisplays.end(), display);
    if (found != g_ownDisplays.end())
        g_ownDisplays.erase(found);
}

X11ErrorTrap::X11ErrorTrap(_XDisplay* display)
    : display_(display), outer_(t_innermostTrap)
{
    // Errors of earlier requests belong to nobody here.
    XSync(display_, False);
    errorCode_ = 0;
    t_innermostTrap = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Collects late errors while this trap is still in the chain, so they are recorded here and
    // not by an outer trap.
    XSync(display_, False);
    t_innermostTrap = outer_;
}

bool X11ErrorTrap::Sync()
{
    XSync(display_, False);
    return errorCode_ == 0;
}

void X11ErrorTrap::Record(unsigned char errorCode)
{
    // Keeps the first error, since later ones may only follow from it.
    if (errorCode_ == 0)
        errorCode_ = errorCode;
}
