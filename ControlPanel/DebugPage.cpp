/*
 * Builds the page that edits the debug settings and writes them back. Create loads the settings
 * once and makes widgets that show them, registering the editable ones under numeric ids; from
 * then on the widgets hold the state. Apply finds them by the same ids, fills a fresh
 * DebugSettings and saves it. The log types differ: their checks live in a list store that
 * logTypes_ points to, so Create must have run before Apply.
 */
#include "ControlPanel/DebugPage.h"

#include "ControlPanel/DebugSettings.h"
#include "ControlPanel/LogTypeTable.h"
#include "ControlPanel/PageWidgets.h"

#include <gtk/gtk.h>

#include <string>

namespace {
// These ids tie the widgets made in Create to the lookups in Apply, so each must stay unique
// within the page.
constexpr int32_t kDebugObject = 1024;
constexpr int32_t kRegisterOnInstall = 1010;
constexpr int32_t kIntervalOverride = 1026;
constexpr int32_t kUpdateInterval = 1028;
constexpr int32_t kMinTimePerFrame = 1027;
constexpr int32_t kUpdateUrl = 1025;
constexpr int32_t kLogMessages = 1013;
constexpr int32_t kLogExceptions = 1014;
constexpr int32_t kLogThreshold = 1023;
constexpr int32_t kFileNameLineNo = 1018;
constexpr int32_t kActionLog = 1015;
constexpr int32_t kActionMessageBox = 1017;
constexpr int32_t kActionDebugString = 1016;
constexpr int32_t kLogLevel = 1012;
constexpr int32_t kLogTypes = 1032;
constexpr int32_t kMenuUser = 1029;
constexpr int32_t kMenuContent = 1030;
constexpr int32_t kMenuDebug = 1031;

// The position gives the level, counted from 1: Critical is 1, Warning 2 and Information 3.
// Reordering the names would change what a saved level means.
constexpr const char* kLogLevelNames[kLogLevelCount] = {"Critical", "Warning", "Information"};
constexpr int kLogTypeListWidth = 85;

// Column numbers of the log type store; their order must match the column types given to
// gtk_list_store_new.
enum LogTypeColumn { kLogTypeChecked, kLogTypeName, kLogTypeBit };

// A toggle renderer only reports a click and does not change the model. This handler flips the
// stored value of the clicked row, and the view redraws from it; without it the boxes would never
// change.
void OnLogTypeToggled(GtkCellRendererToggle*, gchar* path, gpointer store)
{
    GtkTreeIter row;
    if (!gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(store), &row, path))
        return;
    gboolean checked = FALSE;
    gtk_tree_model_get(GTK_TREE_MODEL(store), &row, kLogTypeChecked, &checked, -1);
    gtk_list_store_set(GTK_LIST_STORE(store), &row, kLogTypeChecked, !checked, -1);
}

// The check boxes and fields and the settings they show.
constexpr std::pair<int32_t, bool DebugSettings::*> kCheckBoxes[] = {
    {kDebugObject, &DebugSettings::debugObject},
    {kRegisterOnInstall, &DebugSettings::registerOnInstall},
    {kIntervalOverride, &DebugSettings::updateIntervalOverride},
    {kLogMessages, &DebugSettings::logMessages},
    {kLogExceptions, &DebugSettings::logExceptions},
    {kFileNameLineNo, &DebugSettings::fileNameLineNo},
    {kActionLog, &DebugSettings::actionLog},
    {kActionMessageBox, &DebugSettings::actionMessageBox},
    {kActionDebugString, &DebugSettings::actionDebugString},
};
// The numeric settings among these are strings too, so Apply stores the field's text without
// turning it into a number.
constexpr std::pair<int32_t, std::string DebugSettings::*> kFields[] = {
    {kUpdateInterval, &DebugSettings::updateInterval},
    {kMinTimePerFrame, &DebugSettings::minTimePerFrame},
    {kUpdateUrl, &DebugSettings::updateUrl},
    {kLogThreshold, &DebugSettings::logThreshold},
};

// Used in both directions: to find the button to activate when the page is built, and to turn the
// checked button back into a setting.
ContextMenuChoice ChoiceOf(int32_t id)
{
    switch (id) {
    case kMenuUser:
        return ContextMenuChoice::User;
    case kMenuContent:
        return ContextMenuChoice::Content;
    case kMenuDebug:
        return ContextMenuChoice::Debug;
    default:
        return ContextMenuChoice::None;
    }
}
}  // namespace

GtkWidget* CDebugPage::NewCheck(int32_t id, const char* text, bool checked)
{
    GtkWidget* box = NewCheckBox(text, checked);
    AddControl(id, box);
    return box;
}

// Returns the whole row for layout; the field inside is reached later through its id.
GtkWidget* CDebugPage::NewField(int32_t id, const char* label, const std::string& text, bool digitsOnly)
{
    GtkWidget* row = NewRow();
    Append(row, NewTextLabel(label));
    GtkWidget* field = NewTextField(text, digitsOnly);
    AddControl(id, field, label);
    // Packing from the end puts the fields at the far side of the row, whatever the length of
    // their labels.
    gtk_box_pack_end(GTK_BOX(row), field, FALSE, FALSE, 0);
    return row;
}

// Each item's id is its level as decimal text, so the level 2 selects the item with the id "2",
// Warning.
GtkWidget* CDebugPage::NewLogLevelList(uint32_t level)
{
    GtkWidget* row = NewRow();
    Append(row, NewTextLabel("Log Level:"));
    GtkWidget* list = gtk_combo_box_text_new();
    for (uint32_t item = 0; item < kLogLevelCount; ++item)
        gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(list), std::to_string(item + 1).c_str(), kLogLevelNames[item]);
    // A level that matches no item, such as 0, leaves the list without a selection.
    gtk_combo_box_set_active_id(GTK_COMBO_BOX(list), std::to_string(level).c_str());
    AddControl(kLogLevel, list, "Log Level:");
    gtk_box_pack_end(GTK_BOX(row), list, FALSE, FALSE, 0);
    return row;
}

// Fills a store with one row per known log type, checked when its bit is set in the given mask,
// and shows it as a list. The bit is kept in a column that is not displayed, so that
// CheckedLogTypes can rebuild the mask from the store alone.
GtkWidget* CDebugPage::NewLogTypeList(uint32_t bits)
{
    logTypes_ = gtk_list_store_new(3, G_TYPE_BOOLEAN, G_TYPE_STRING, G_TYPE_UINT);
    for (const LogType& type : LogTypeTable()) {
        GtkTreeIter row;
        gtk_list_store_append(logTypes_, &row);
        gtk_list_store_set(logTypes_, &row, kLogTypeChecked, (bits & type.bit) != 0, kLogTypeName, type.name,
                           kLogTypeBit, type.bit, -1);
    }
    GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(logTypes_));
    // The view holds the store from here on.
    g_object_unref(logTypes_);
    GtkCellRenderer* check = gtk_cell_renderer_toggle_new();
    // The handler receives the store as its data because the renderer itself does not know which
    // model it draws.
    g_signal_connect(check, "toggled", G_CALLBACK(OnLogTypeToggled), logTypes_);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    gtk_tree_view_column_set_title(column, "List");
    gtk_tree_view_column_set_min_width(column, kLogTypeListWidth);
    gtk_tree_view_column_pack_start(column, check, FALSE);
    // Binds the box to the stored value, so the store alone decides what is drawn and what Apply
    // reads.
    gtk_tree_view_column_add_attribute(column, check, "active", kLogTypeChecked);
    GtkCellRenderer* name = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, name, TRUE);
    gtk_tree_view_column_add_attribute(column, name, "text", kLogTypeName);
    gtk_tree_view_append_column(GTK_TREE_VIEW(list), column);
    AddControl(kLogTypes, list, "Log Types:");
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scrolled), 160);
    gtk_container_add(GTK_CONTAINER(scrolled), list);
    return scrolled;
}

GtkWidget* CDebugPage::NewContextMenuChoice(ContextMenuChoice choice)
{
    GtkWidget* row = NewRow();
    Append(row, NewTextLabel("Context Menu:"));
    // A hidden member of the group stands for "none chosen", which a radio
    // group cannot show otherwise.
    GtkWidget* none = gtk_radio_button_new(nullptr);
    // Keeps a later gtk_widget_show_all on the page from revealing this button.
    gtk_widget_set_no_show_all(none, TRUE);
    Append(row, none);
    const std::pair<int32_t, const char*> buttons[] = {{kMenuUser, "User"}, {kMenuContent, "Content"}, {kMenuDebug, "Debug"}};
    for (const auto& [id, text] : buttons) {
        GtkWidget* button = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(none), text);
        AddControl(id, button);
        Append(row, button);
        // Activating a button turns off the hidden one, which is active at first as the group's
        // first member. For None no button matches, so the hidden one stays active.
        if (ChoiceOf(id) == choice)
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), TRUE);
    }
    return row;
}

GtkWidget* CDebugPage::Create()
{
    // The settings are read only here, so later changes made elsewhere do not reach the widgets.
    const DebugSettings settings = LoadDebugSettings();
    GtkWidget* page = NewColumn();
    gtk_container_set_border_width(GTK_CONTAINER(page), 10);

    GtkWidget* general = NewGroup(page, "General");
    Append(general, NewCheck(kDebugObject, "Enable Debug Object", settings.debugObject));
    Append(general, NewCheck(kRegisterOnInstall, "Register Components on Install", settings.registerOnInstall));
    Append(general, NewCheck(kIntervalOverride, "Update Interval Override", settings.updateIntervalOverride));
    Append(general, NewField(kUpdateInterval, "Update Interval (days):", settings.updateInterval, true));
    Append(general, NewField(kMinTimePerFrame, "Min Time Per Frame:", settings.minTimePerFrame, true));
    Append(general, NewField(kUpdateUrl, "Update URL:", settings.updateUrl, false));

    GtkWidget* logging = NewGroup(page, " Logging ");
    GtkWidget* mode = NewRow();
    Append(mode, NewTextLabel("Log Mode:"));
    Append(mode, NewCheck(kLogMessages, "Messages", settings.logMessages));
    Append(mode, NewCheck(kLogExceptions, "Exceptions", settings.logExceptions));
    Append(logging, mode);
    Append(logging, NewField(kLogThreshold, "Threshold:", settings.logThreshold, true));
    Append(logging, NewCheck(kFileNameLineNo, "File Name / Line Number", settings.fileNameLineNo));
    GtkWidget* action = NewRow();
    Append(action, NewTextLabel("Log Action:"));
    Append(action, NewCheck(kActionLog, "Log", settings.actionLog));
    Append(action, NewCheck(kActionMessageBox, "Message Box", settings.actionMessageBox));
    Append(action, NewCheck(kActionDebugString, "DebugString", settings.actionDebugString));
    Append(logging, action);
    Append(logging, NewLogLevelList(settings.logLevel));
    Append(logging, NewTextLabel("Log Types:"));
    Append(logging, NewLogTypeList(settings.trackErrorTypes));
    Append(logging, NewContextMenuChoice(settings.contextMenu));
    return page;
}

// Joins the bits of the checked rows: if rows with the bits 1 and 4 are checked, the result is 5.
// With no row checked it is 0. Only bits that have a row can appear in the result.
uint32_t CDebugPage::CheckedLogTypes() const
{
    uint32_t bits = 0;
    GtkTreeIter row;
    for (bool more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(logTypes_), &row); more;
         more = gtk_tree_model_iter_next(GTK_TREE_MODEL(logTypes_), &row)) {
        gboolean checked = FALSE;
        guint bit = 0;
        gtk_tree_model_get(GTK_TREE_MODEL(logTypes_), &row, kLogTypeChecked, &checked, kLogTypeBit, &bit, -1);
        if (checked)
            bits |= bit;
    }
    return bits;
}

// The hidden button has no id and is not asked; when it is the active one, the loop finds nothing
// checked and the answer is None.
ContextMenuChoice CDebugPage::ChosenContextMenu() const
{
    for (const int32_t id : {kMenuUser, kMenuContent, kMenuDebug}) {
        if (IsChecked(FindControl(id)))
            return ChoiceOf(id);
    }
    return ContextMenuChoice::None;
}

// Starts from default settings, not from those Create loaded. A member added to DebugSettings
// therefore needs a widget and a read here, or its default is what gets passed on to be saved.
std::string CDebugPage::Apply()
{
    DebugSettings settings;
    for (const auto& [id, member] : kCheckBoxes)
        settings.*member = IsChecked(FindControl(id));
    for (const auto& [id, member] : kFields)
        settings.*member = FieldText(FindControl(id));
    const gchar* level = gtk_combo_box_get_active_id(GTK_COMBO_BOX(FindControl(kLogLevel)));
    // The active id is null when nothing is selected. That becomes 0, which again selects nothing
    // when the page is next built from it.
    settings.logLevel = level ? DecimalFieldValue(level) : 0;
    settings.trackErrorTypes = CheckedLogTypes();
    settings.contextMenu = ChosenContextMenu();
    return SaveDebugSettings(settings);
}
