/*
 * Wraps a GTK tree view over a list store of strings as a plain table. NewTextListView makes the
 * store, columns and scrolled window, AppendTextRow finds the store again through the view, and
 * SelectedRow turns the selection into an index. The returned struct holds bare pointers, which
 * stay valid only while the widgets live.
 */
#include "ControlPanel/TextListView.h"

#include <gtk/gtk.h>

namespace {
// Pixels for one quarter: a column given 2 is at least 240 wide.
constexpr int kQuarterWidth = 120;
}  // namespace

TextListView NewTextListView(const std::vector<std::string>& heads, const std::vector<int>& quarterWidths)
{
    std::vector<GType> types(heads.size(), G_TYPE_STRING);
    GtkListStore* store = gtk_list_store_newv(static_cast<gint>(types.size()), types.data());
    TextListView list;
    list.view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference; dropping this one lets the store go when the view does.
    g_object_unref(store);
    for (size_t column = 0; column < heads.size(); ++column) {
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        // "text", never "markup": names and versions are shown as they are.
        GtkTreeViewColumn* view = gtk_tree_view_column_new_with_attributes(heads[column].c_str(), cell, "text",
                                                                           static_cast<gint>(column), nullptr);
        gtk_tree_view_column_set_resizable(view, TRUE);
        // Columns beyond the given widths get no minimum.
        if (column < quarterWidths.size())
            gtk_tree_view_column_set_min_width(view, quarterWidths[column] * kQuarterWidth);
        gtk_tree_view_append_column(GTK_TREE_VIEW(list.view), view);
    }
    // SelectedRow needs this mode, because GTK's get_selected does not work with multiple
    // selection.
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(list.view)), GTK_SELECTION_SINGLE);
    list.scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_hexpand(list.scrolled, TRUE);
    gtk_widget_set_vexpand(list.scrolled, TRUE);
    gtk_container_add(GTK_CONTAINER(list.scrolled), list.view);
    return list;
}

void AppendTextRow(const TextListView& list, const std::vector<std::string>& cells)
{
    GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(list.view)));
    GtkTreeIter row;
    gtk_list_store_append(store, &row);
    const gint columns = gtk_tree_model_get_n_columns(GTK_TREE_MODEL(store));
    // Surplus cells are ignored, and columns without a cell stay unset and show as blank. The -1
    // ends GTK's argument list.
    for (gint column = 0; column < columns && static_cast<size_t>(column) < cells.size(); ++column)
        gtk_list_store_set(store, &row, column, cells[static_cast<size_t>(column)].c_str(), -1);
}

int SelectedRow(const TextListView& list)
{
    GtkTreeModel* model = nullptr;
    GtkTreeIter row;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(list.view)), &model, &row))
        return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &row);
    // The list is flat, so the path's first number is the row. The array belongs to the path and
    // must be read before the free.
    const int index = path ? gtk_tree_path_get_indices(path)[0] : -1;
    gtk_tree_path_free(path);
    return index;
}
