/*
 * Steps the calling thread's default GLib context without blocking, either until a condition holds
 * or until nothing is ready.
 */
#include "tests/support/UiThreadPump.h"

#include <glib.h>

#include <chrono>
#include <thread>

bool PumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    GMainContext* context = g_main_context_ref_thread_default();
    bool held = false;
    while (!(held = condition())) {
        if (std::chrono::steady_clock::now() > deadline)
            break;
        // Sleeping only when nothing was dispatched avoids a busy loop without delaying events
        // that are already queued.
        if (!g_main_context_iteration(context, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_main_context_unref(context);
    return held;
}

void PumpPending()
{
    GMainContext* context = g_main_context_ref_thread_default();
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_unref(context);
}
