/*
 * Keeps a page's controls in a list and finds one by its id, so that a script can address a widget
 * by number and print its label.
 */
#include "ControlPanel/SheetPage.h"

#include <gtk/gtk.h>

namespace {
std::string WithoutClosingColon(std::string label)
{
    // Trims one character at a time from the end: "Server : " becomes "Server", and a label of
    // colons alone becomes empty.
    while (!label.empty() && (label.back() == ':' || label.back() == ' '))
        label.pop_back();
    return label;
}
} // namespace

GtkWidget* SheetPage::FindControl(int32_t id) const
{
    for (const Control& control : controls_) {
        if (control.id == id)
            return control.widget;
    }
    return nullptr;
}

void SheetPage::AddControl(int32_t id, GtkWidget* widget, const std::string& label)
{
    std::string shown = label;
    // A link's text is its address, which is its value, not its label.
    if (shown.empty() && GTK_IS_BUTTON(widget) && !GTK_IS_LINK_BUTTON(widget))
        if (const char* own = gtk_button_get_label(GTK_BUTTON(widget)))
            shown = own;
    controls_.push_back({id, widget, WithoutClosingColon(shown)});
}
