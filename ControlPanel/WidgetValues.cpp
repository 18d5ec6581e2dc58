/*
 * Reads and changes GTK widgets through plain text, so a script can treat check boxes, fields,
 * drop-downs and lists alike. Each function tests the widget's actual type and reports one it
 * cannot serve with false or an empty result. List work goes through the tree view's model:
 * FindRow locates a row by name for both checking and selecting. Changes made here raise the
 * widgets' usual signals, so a page's handlers may run during a call.
 */
#include "ControlPanel/WidgetValues.h"

#include <gtk/gtk.h>

namespace {
GtkTreeModel* ListModel(GtkWidget* widget)
{
    // Null for anything but a tree view, which the callers take as "not a list".
    return GTK_IS_TREE_VIEW(widget) ? gtk_tree_view_get_model(GTK_TREE_VIEW(widget)) : nullptr;
}

std::string CellText(GtkTreeModel* model, GtkTreeIter* row, gint column)
{
    GValue value = G_VALUE_INIT;
    gtk_tree_model_get_value(model, row, column, &value);
    std::string text;
    if (G_VALUE_HOLDS_STRING(&value)) {
        if (const gchar* cell = g_value_get_string(&value))
            text.assign(cell);
    } else if (G_VALUE_HOLDS_BOOLEAN(&value)) {
        // Written as SetListCheck expects it, so a dumped state can be set again.
        text.assign(1, g_value_get_boolean(&value) ? '1' : '0');
    } else if (G_VALUE_HOLDS_UINT(&value)) {
        text = std::to_string(g_value_get_uint(&value));
    }
    // Releases the value's copy of the cell, so the text must have been taken before this.
    g_value_unset(&value);
    return text;
}

// The first string column: the row's name.
gint NameColumn(GtkTreeModel* model)
{
    const gint columns = gtk_tree_model_get_n_columns(model);
    for (gint column = 0; column < columns; ++column) {
        // In a checked list column 0 is the boolean, so the name is found in a later column; in a
        // plain text list it is column 0.
        if (gtk_tree_model_get_column_type(model, column) == G_TYPE_STRING)
            return column;
    }
    return -1;
}

bool FindRow(GtkTreeModel* model, std::string_view name, GtkTreeIter& row)
{
    const gint column = NameColumn(model);
    if (column < 0)
        return false;
    for (bool more = gtk_tree_model_get_iter_first(model, &row); more; more = gtk_tree_model_iter_next(model, &row)) {
        // The match is exact and the first one wins, so a second row of the same name cannot be
        // reached. On success row is left pointing at the match.
        if (CellText(model, &row, column) == name)
            return true;
    }
    return false;
}

bool SetListCheck(GtkWidget* widget, std::string_view value)
{
    GtkTreeModel* model = ListModel(widget);
    // The last space divides name from state, since names may hold spaces: "My Module 1" means the
    // row "My Module" and the state 1.
    const size_t space = value.rfind(' ');
    // The model is tested first because the column type is read from it; the checks end with
    // column 0, which must be the boolean that is set below.
    if (!model || !GTK_IS_LIST_STORE(model) || space == std::string_view::npos ||
        gtk_tree_model_get_column_type(model, 0) != G_TYPE_BOOLEAN)
        return false;
    const std::string_view state = value.substr(space + 1);
    if (state != "0" && state != "1")
        return false;
    GtkTreeIter row;
    if (!FindRow(model, value.substr(0, space), row))
        return false;
    // This changes the store directly, so the model reports a changed row, but a check cell's
    // "toggled" handler does not run.
    gtk_list_store_set(GTK_LIST_STORE(model), &row, 0, state == "1", -1);
    return true;
}
}  // namespace

bool IsListControl(GtkWidget* widget)
{
    return GTK_IS_TREE_VIEW(widget);
}

std::string ControlValueText(GtkWidget* widget)
{
    if (GTK_IS_TOGGLE_BUTTON(widget))
        return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) ? "1" : "0";
    if (GTK_IS_ENTRY(widget))
        return gtk_entry_get_text(GTK_ENTRY(widget));
    if (GTK_IS_COMBO_BOX(widget)) {
        const gchar* id = gtk_combo_box_get_active_id(GTK_COMBO_BOX(widget));
        // The id is null when no item is active, and a string cannot be made from null.
        return id ? id : "";
    }
    if (GTK_IS_LABEL(widget))
        return gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_LINK_BUTTON(widget))
        return gtk_link_button_get_uri(GTK_LINK_BUTTON(widget));
    // A picture that links somewhere keeps its address.
    if (const auto* address = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), "address")))
        return address;
    return {};
}

std::vector<std::string> ListRowTexts(GtkWidget* widget)
{
    std::vector<std::string> rows;
    GtkTreeModel* model = ListModel(widget);
    if (!model)
        return rows;
    const gint columns = gtk_tree_model_get_n_columns(model);
    GtkTreeIter row;
    for (bool more = gtk_tree_model_get_iter_first(model, &row); more; more = gtk_tree_model_iter_next(model, &row)) {
        std::string text;
        // Goes over the model's columns, not the visible ones, so hidden values are printed too: a
        // checked row may read "1 | My Module | 3".
        for (gint column = 0; column < columns; ++column) {
            if (column > 0)
                text += " | ";
            text += CellText(model, &row, column);
        }
        rows.push_back(std::move(text));
    }
    return rows;
}

bool SetControlValue(GtkWidget* widget, std::string_view value)
{
    const std::string text(value);
    if (GTK_IS_TOGGLE_BUTTON(widget)) {
        // Checked before the widget is touched, so a value such as "yes" leaves the box as it was.
        if (text != "0" && text != "1")
            return false;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), text == "1");
        return true;
    }
    if (GTK_IS_ENTRY(widget)) {
        gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
        return true;
    }
    if (GTK_IS_COMBO_BOX(widget))
        return gtk_combo_box_set_active_id(GTK_COMBO_BOX(widget), text.c_str()) != FALSE;
    // Whatever is left is tried as a checked list; other widgets have no list model and are
    // refused there.
    return SetListCheck(widget, value);
}

bool SelectListRow(GtkWidget* widget, std::string_view text)
{
    GtkTreeModel* model = ListModel(widget);
    GtkTreeIter row;
    if (!model || !FindRow(model, text, row))
        return false;
    gtk_tree_selection_select_iter(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget)), &row);
    return true;
}

bool ClickControl(GtkWidget* widget)
{
    if (!GTK_IS_BUTTON(widget))
        return false;
    // The button's handlers run inside this call, so a dialog they open has to be answered before
    // it returns. A check box is a button too and changes its state.
    gtk_button_clicked(GTK_BUTTON(widget));
    return true;
}

