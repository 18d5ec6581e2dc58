/*
 * Searches GTK's toplevel windows and stops at the first mapped one whose child is a menu.
 */
#include "tests/support/ShownPopupMenu.h"

#include <gtk/gtk.h>

GtkWidget* ShownMenuWindow()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = windows; item && !found; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (gtk_widget_get_mapped(window) && GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(window))))
            found = window;
    }
    // Frees the list alone; the windows remain GTK's.
    g_list_free(windows);
    return found;
}
