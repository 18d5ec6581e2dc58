#pragma once
// A control's value as text, read and set the same way whatever kind of
// control it is, for scripted runs of the sheet.
#include <string>
#include <string_view>
#include <vector>

typedef struct _GtkWidget GtkWidget;

// True for a list (its value is its rows).
bool IsListControl(GtkWidget* widget);
// A check or radio box "1"/"0", a field its text, a drop-down its item's
// value, a label its text, a link its address; empty for anything else.
std::string ControlValueText(GtkWidget* widget);
// A list's rows, cells joined by " | " (a check cell as 1 or 0).
std::vector<std::string> ListRowTexts(GtkWidget* widget);
// The reverse of ControlValueText; a checked list takes "NAME 1|0". False
// when the control cannot take that value.
bool SetControlValue(GtkWidget* widget, std::string_view value);
// Selects the list row whose first text cell is the text.
bool SelectListRow(GtkWidget* widget, std::string_view text);
// Presses a button.
bool ClickControl(GtkWidget* widget);
