/*
 * Keeps a process-wide count of users for each EGL display, so that the first one initialises it
 * and the last one terminates it. The mutex stays held during the EGL calls, which keeps count and
 * display state in step across threads.
 */
#include "Platform/GL/EglDisplayUsers.h"

#include <EGL/egl.h>

#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<void*, int64_t> g_users;

}  // namespace

bool AcquireEglDisplay(void* display)
{
    std::lock_guard lock(g_mutex);
    // Inserts a zero count for a new display, so a failed initialisation has to erase it again.
    int64_t& users = g_users[display];
    if (users == 0 && !eglInitialize(static_cast<EGLDisplay>(display), nullptr, nullptr)) {
        g_users.erase(display);
        return false;
    }
    ++users;
    return true;
}

void ReleaseEglDisplay(void* display)
{
    std::lock_guard lock(g_mutex);
    auto found = g_users.find(display);
    // A display with no counted users is ignored.
    if (found == g_users.end())
        return;
    if (--found->second > 0)
        return;
    g_users.erase(found);
    eglTerminate(static_cast<EGLDisplay>(display));
}
