#include "Platform/Gui/OwnerWindow.h"

#include "Platform/Gui/WindowFocus.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

void KeepAboveOwner(GtkWidget* dialog, GuiOwner owner)
{
    GdkDisplay* display = gtk_widget_get_display(dialog);
    if (owner == 0 || !GDK_IS_X11_DISPLAY(display))
        return;
    gtk_widget_realize(dialog);
    // A window manager keeps a dialog above a top-level window: the owner's,
    // when the owner is a window inside one (the page's control).
    const std::optional<unsigned long> top = WindowFocus::TopLevelOf(reinterpret_cast<void*>(owner));
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, top.value_or(owner));
    if (!foreign)
        return;
    gdk_window_set_transient_for(gtk_widget_get_window(dialog), foreign);
    g_object_unref(foreign);
}
