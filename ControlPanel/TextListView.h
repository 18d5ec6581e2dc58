#pragma once
// A read-only list of text rows under column heads (a report-style list
// with full-row, single selection), in a scrolled window.
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

struct TextListView {
    GtkWidget* view = nullptr;      // the list itself
    GtkWidget* scrolled = nullptr;  // what goes on the page
};

// widths: each column's share of the list's width, in quarters.
TextListView NewTextListView(const std::vector<std::string>& heads, const std::vector<int>& quarterWidths);
void AppendTextRow(const TextListView& list, const std::vector<std::string>& cells);
// The selected row's index; -1 without a selection.
int SelectedRow(const TextListView& list);
