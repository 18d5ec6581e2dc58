#include "Platform/Gui/PopupMenu.h"

#include "Platform/Gui/DialogOnScreen.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {
struct MenuRun {
    GMainLoop* loop = nullptr;
    int32_t chosen = 0;
    guint quitting = 0;
};

void ItemChosen(GtkMenuItem* item, gpointer data)
{
    static_cast<MenuRun*>(data)->chosen = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "tuvik-menu-id"));
}

gboolean QuitLoop(gpointer data)
{
    auto* run = static_cast<MenuRun*>(data);
    run->quitting = 0;
    g_main_loop_quit(run->loop);
    return G_SOURCE_REMOVE;
}

// The chosen item's activation follows the menu's deactivation: the loop
// ends on the next turn, after both.
void MenuClosed(GtkMenuShell*, gpointer data)
{
    auto* run = static_cast<MenuRun*>(data);
    if (run->quitting == 0)
        run->quitting = g_idle_add(QuitLoop, run);
}

GtkWidget* MakeItem(const PopupMenuItem& item, MenuRun& run)
{
    if (item.separator)
        return gtk_separator_menu_item_new();
    GtkWidget* widget = gtk_check_menu_item_new_with_label(item.text.c_str());
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked ? TRUE : FALSE);
    gtk_check_menu_item_set_draw_as_radio(GTK_CHECK_MENU_ITEM(widget), FALSE);
    g_object_set_data(G_OBJECT(widget), "tuvik-menu-id", GINT_TO_POINTER(item.id));
    g_signal_connect(widget, "activate", G_CALLBACK(ItemChosen), &run);
    return widget;
}

void PopUp(GtkWidget* menu, GuiOwner owner, int32_t x, int32_t y)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* foreign = nullptr;
    if (owner != 0 && display && GDK_IS_X11_DISPLAY(display))
        foreign = gdk_x11_window_foreign_new_for_display(display, owner);
    if (!foreign) {
        gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
        return;
    }
    const GdkRectangle point{x, y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu), foreign, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
    g_object_unref(foreign);
}
} // namespace

int32_t ShowPopupMenu(GuiOwner owner, int32_t x, int32_t y, const std::vector<PopupMenuItem>& items)
{
    DialogRequest request;
    request.kind = DialogKind::Menu;
    request.name = "menu";
    request.items = items;
    request.x = x;
    request.y = y;
    return AskDialog(owner, request, DialogAnswer{0, false, {}}).button;
}

DialogAnswer ShowPopupMenuOnScreen(GuiOwner owner, const DialogRequest& request)
{
    MenuRun run;
    GtkWidget* menu = gtk_menu_new();
    g_object_ref_sink(menu);
    for (const PopupMenuItem& item : request.items)
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), MakeItem(item, run));
    gtk_widget_show_all(menu);
    run.loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(menu, "deactivate", G_CALLBACK(MenuClosed), &run);
    PopUp(menu, owner, request.x, request.y);
    if (gtk_widget_get_visible(menu))
        g_main_loop_run(run.loop);
    g_signal_handlers_disconnect_by_data(menu, &run);
    if (run.quitting != 0)
        g_source_remove(run.quitting);
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    g_main_loop_unref(run.loop);
    return DialogAnswer{run.chosen, false, {}};
}
