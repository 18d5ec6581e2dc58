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
    GtkWidget* widget = nullptr;
    if (item.checkItem) {
        widget = gtk_check_menu_item_new_with_label(item.text.c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked ? TRUE : FALSE);
    } else {
        widget = gtk_menu_item_new_with_label(item.text.c_str());
    }
    g_object_set_data(G_OBJECT(widget), "tuvik-menu-id", GINT_TO_POINTER(item.id));
    g_signal_connect(widget, "activate", G_CALLBACK(ItemChosen), &run);
    return widget;
}

// GTK takes the menu's pointer, grab time and button from the event that
// opened it. The click that asks for the menu reached the control as a
// message, after GTK had handled the event: this press stands in for it,
// at the time of the display's last user input (0, now, when there was
// none), so the button's release does not close the menu.
GdkEvent* StandInPress(GdkWindow* window, int32_t x, int32_t y, uint32_t time)
{
    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.window = GDK_WINDOW(g_object_ref(window));
    press->button.send_event = TRUE;
    press->button.time = time;
    press->button.x = x;
    press->button.y = y;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
        gdk_event_set_device(press, pointer);
    return press;
}

void PopUpAt(GtkWidget* menu, GdkWindow* window, int32_t x, int32_t y, uint32_t time)
{
    GdkEvent* press = StandInPress(window, x, y, time);
    const GdkRectangle point{x, y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu), window, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, press);
    gdk_event_free(press);
}

// The menu's own window shows: the popup took its grab.
bool IsUp(GtkWidget* menu)
{
    return gtk_widget_get_mapped(menu);
}

// At the point of the owner window, or at the pointer without one.
void PopUp(GtkWidget* menu, GuiOwner owner, int32_t x, int32_t y)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    GdkWindow* window = owner != 0 ? gdk_x11_window_foreign_new_for_display(display, owner) : nullptr;
    if (!window) {
        GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
        GdkSeat* seat = gdk_display_get_default_seat(display);
        if (!root || !seat || !gdk_seat_get_pointer(seat))
            return;
        gdk_window_get_device_position(root, gdk_seat_get_pointer(seat), &x, &y, nullptr);
        window = GDK_WINDOW(g_object_ref(root));
    }
    const uint32_t clickTime = gdk_x11_display_get_user_time(display);
    PopUpAt(menu, window, x, y, clickTime);
    // The grab at the click's time fails when another grab came after it.
    if (!IsUp(menu) && clickTime != GDK_CURRENT_TIME)
        PopUpAt(menu, window, x, y, GDK_CURRENT_TIME);
    g_object_unref(window);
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

DialogAnswer ShowPopupMenuOnScreen(GuiOwner owner, const DialogRequest& request, const DialogCloserSink& closer)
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
    if (IsUp(menu)) {
        if (closer)
            closer([menu] { gtk_menu_shell_cancel(GTK_MENU_SHELL(menu)); });
        g_main_loop_run(run.loop);
        if (closer)
            closer({});
    }
    g_signal_handlers_disconnect_by_data(menu, &run);
    if (run.quitting != 0)
        g_source_remove(run.quitting);
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    g_main_loop_unref(run.loop);
    return DialogAnswer{run.chosen, false, {}};
}
