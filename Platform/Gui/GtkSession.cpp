/*
 * The first call tries to start GTK; later calls repeat its result, even a failure.
 */
#include "Platform/Gui/GtkSession.h"

#include <gtk/gtk.h>

#include <mutex>

bool EnsureGtk()
{
    static std::once_flag once;
    static bool available = false;
    std::call_once(once, [] { available = gtk_init_check(nullptr, nullptr) != FALSE; });
    return available;
}
