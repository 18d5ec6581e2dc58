/*
 * Wraps GTK calls so the pages build labels, fields, buttons and boxes the same way and read back
 * their state. The builders return new widgets that belong to no container until Append or another
 * packing call places them; NewGroup is the exception, as it places its frame itself.
 */
#include "ControlPanel/PageWidgets.h"

#include <gtk/gtk.h>

namespace {
constexpr int kFieldCharacters = 255;
constexpr int kSpacing = 6;

// Runs before the entry's own insert-text handler. Stopping the signal there drops the whole
// insertion, so pasting "12a" adds nothing, not "12".
void KeepDigits(GtkEditable* editable, const gchar* text, gint length, gint*, gpointer)
{
    // GTK passes a negative length for text that ends at its null character; otherwise the text
    // need not be terminated, so the length has to be used.
    const std::string inserted = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
    if (inserted.find_first_not_of("0123456789") != std::string::npos)
        g_signal_stop_emission_by_name(editable, "insert-text");
}
}  // namespace

GtkWidget* NewTextLabel(const std::string& text)
{
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_use_markup(GTK_LABEL(label), FALSE);
    gtk_label_set_text(GTK_LABEL(label), text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    return label;
}

GtkWidget* NewBoldLabel(const std::string& text)
{
    GtkWidget* label = NewTextLabel(text);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    // The label holds its own reference to the list, and the list owns the weight attribute, so
    // only this reference is given up.
    pango_attr_list_unref(attributes);
    return label;
}

GtkWidget* NewCheckBox(const char* text, bool checked)
{
    GtkWidget* box = gtk_check_button_new_with_label(text);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), checked);
    return box;
}

GtkWidget* NewButton(const char* text, void (*onClick)(GtkWidget*, void*), void* data)
{
    GtkWidget* button = gtk_button_new_with_label(text);
    g_signal_connect(button, "clicked", G_CALLBACK(onClick), data);
    return button;
}

GtkWidget* NewTextField(const std::string& text, bool digitsOnly)
{
    GtkWidget* field = gtk_entry_new();
    gtk_entry_set_max_length(GTK_ENTRY(field), kFieldCharacters);
    gtk_entry_set_text(GTK_ENTRY(field), text.c_str());
    // Connected after the initial text is set, so the filter applies to later insertions only.
    if (digitsOnly)
        g_signal_connect(field, "insert-text", G_CALLBACK(KeepDigits), nullptr);
    return field;
}

GtkWidget* NewRow()
{
    return gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
}

GtkWidget* NewColumn()
{
    return gtk_box_new(GTK_ORIENTATION_VERTICAL, kSpacing);
}

void Append(GtkWidget* box, GtkWidget* child)
{
    gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 0);
}

GtkWidget* NewGroup(GtkWidget* parent, const char* title)
{
    GtkWidget* frame = gtk_frame_new(title);
    GtkWidget* column = NewColumn();
    gtk_container_set_border_width(GTK_CONTAINER(column), kSpacing);
    gtk_container_add(GTK_CONTAINER(frame), column);
    Append(parent, frame);
    // Callers get the inner column to fill; the frame is already in the parent.
    return column;
}

bool IsChecked(GtkWidget* toggle)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)) != FALSE;
}

std::string FieldText(GtkWidget* field)
{
    return gtk_entry_get_text(GTK_ENTRY(field));
}
