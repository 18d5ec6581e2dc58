/*
 * Runs the default main context in two stages: until GDK no longer marks the window withdrawn,
 * then until its frame clock reports a paint. One timeout spans both stages, and the callbacks
 * report through flags in a struct on the waiter's stack.
 */
#include "tests/support/WindowDrawn.h"

#include <gtk/gtk.h>

namespace {
constexpr guint kHangGuardSeconds = 60;

struct Waiting {
    bool painted = false;
    bool expired = false;
};

void AfterPaint(GdkFrameClock*, gpointer waiting)
{
    static_cast<Waiting*>(waiting)->painted = true;
}

gboolean Expire(gpointer waiting)
{
    static_cast<Waiting*>(waiting)->expired = true;
    return G_SOURCE_REMOVE;
}

// The server told GDK the window is mapped.
bool MappedOnTheServer(GdkWindow* window)
{
    return (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
}
} // namespace

bool WaitUntilWindowDrawn(GtkWidget* toplevel)
{
    GdkWindow* window = toplevel ? gtk_widget_get_window(toplevel) : nullptr;
    GdkFrameClock* clock = toplevel ? gtk_widget_get_frame_clock(toplevel) : nullptr;
    if (!window || !clock || !gtk_widget_get_visible(toplevel))
        return false;
    Waiting waiting;
    const guint guard = g_timeout_add_seconds(kHangGuardSeconds, Expire, &waiting);
    // Each iteration blocks, so the timeout is also what wakes the loop when no other event comes.
    while (!MappedOnTheServer(window) && !waiting.expired)
        g_main_context_iteration(nullptr, TRUE);
    // A frame of its own, painted onto the mapped window.
    const gulong handler = g_signal_connect(clock, "after-paint", G_CALLBACK(AfterPaint), &waiting);
    gtk_widget_queue_draw(toplevel);
    while (!waiting.painted && !waiting.expired)
        g_main_context_iteration(nullptr, TRUE);
    // Both callbacks hold the address of the local struct, so neither may outlive this call; an
    // expired timeout has already removed itself.
    g_signal_handler_disconnect(clock, handler);
    if (!waiting.expired)
        g_source_remove(guard);
    return waiting.painted;
}
