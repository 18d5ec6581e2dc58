#pragma once
// Small builders of the pages' widgets. Every text goes in as plain text:
// nothing the store or the file system gives is read as markup.
#include <cstdint>
#include <string>

typedef struct _GtkWidget GtkWidget;

GtkWidget* NewTextLabel(const std::string& text);
// A label in bold, from its text (not markup).
GtkWidget* NewBoldLabel(const std::string& text);
GtkWidget* NewCheckBox(const char* text, bool checked);
// A push button that calls onClick(button, data).
GtkWidget* NewButton(const char* text, void (*onClick)(GtkWidget*, void*), void* data);
// A one-line field of at most 255 characters; digits only when asked.
GtkWidget* NewTextField(const std::string& text, bool digitsOnly);
// A box of widgets in a row, or in a column.
GtkWidget* NewRow();
GtkWidget* NewColumn();
void Append(GtkWidget* box, GtkWidget* child);
// A frame with a title around a column; its column.
GtkWidget* NewGroup(GtkWidget* parent, const char* title);

bool IsChecked(GtkWidget* toggle);
std::string FieldText(GtkWidget* field);
