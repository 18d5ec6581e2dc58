/*
 * Both directions go through one lookup that starts GTK on demand and yields null when there is no
 * display.
 */
#include "Platform/Gui/Clipboard.h"

#include "Platform/Gui/GtkSession.h"

#include <gtk/gtk.h>

#include <climits>

namespace {
GtkClipboard* DesktopClipboard()
{
    return EnsureGtk() ? gtk_clipboard_get(GDK_SELECTION_CLIPBOARD) : nullptr;
}
}  // namespace

bool SetClipboardText(std::string_view text)
{
    GtkClipboard* clipboard = DesktopClipboard();
    // GTK takes the length as a gint, in which a larger size could turn negative, and -1 means
    // null-terminated text.
    if (!clipboard || text.size() > INT_MAX)
        return false;
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
    // A clipboard manager keeps the text once this process ends.
    gtk_clipboard_store(clipboard);
    return true;
}

std::optional<std::string> GetClipboardText()
{
    GtkClipboard* clipboard = DesktopClipboard();
    if (!clipboard)
        return std::nullopt;
    // Waits in a nested main loop, so other UI callbacks may run before this returns.
    gchar* text = gtk_clipboard_wait_for_text(clipboard);
    if (!text)
        return std::nullopt;
    std::string copy(text);
    g_free(text);
    return copy;
}
