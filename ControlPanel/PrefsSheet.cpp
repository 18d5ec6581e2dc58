/*
 * Runs the preferences dialog: a notebook whose pages are created the first time they are needed,
 * and whose settings are written after the dialog ends with OK. The constructor makes an empty
 * holder for each page; BuildPage fills it, and built_ remembers which pages exist. Run shows the
 * dialog, waits for a response and calls ApplyShownPages, which has each built page save inside
 * one registry transaction. Pages that were never built are neither created nor saved.
 */
#include "ControlPanel/PrefsSheet.h"

#include "ControlPanel/AppletStrings.h"
#include "ControlPanel/ComponentsPage.h"
#include "ControlPanel/DebugPage.h"
#include "ControlPanel/PreferencesPage.h"
#include "ControlPanel/SystemPage.h"
#include "Platform/Gui/MessageBox.h"
#include "Platform/Registry/RegistryStore.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "Platform/System/SystemPaths.h"
#include "Client/Support/FileVersionText.h"

#include <gtk/gtk.h>

namespace {
constexpr int kSheetWidth = 560;
constexpr int kSheetHeight = 600;

// Lives on the stack of Run. Its address is also the key by which Run finds and removes the
// handler and the idle source.
struct ShownCall {
    CPrefsSheet* sheet;
    std::function<void(CPrefsSheet&)> call;
};

gboolean RunShownCall(gpointer data)
{
    auto* shown = static_cast<ShownCall*>(data);
    shown->call(*shown->sheet);
    // Releases whatever the function captured; G_SOURCE_REMOVE then keeps it from running again.
    shown->call = nullptr;
    return G_SOURCE_REMOVE;
}

gboolean OnFirstMap(GtkWidget* dialog, GdkEvent*, gpointer data)
{
    // Disconnected on the first map, so a dialog mapped again does not queue the call twice.
    g_signal_handlers_disconnect_by_func(dialog, reinterpret_cast<gpointer>(OnFirstMap), data);
    // Queued as idle work so that the call runs from the dialog's main loop, after this event has
    // been handled.
    g_idle_add(RunShownCall, data);
    return FALSE;
}
}  // namespace

bool IsShiftHeld()
{
    // Without a display there is no keyboard to ask, so the answer is false.
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return false;
    return (gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display)) & GDK_SHIFT_MASK) != 0;
}

std::string CPrefsSheet::Title()
{
    std::string title = AppletString(kStringSheetTitle);
    NarrowString version;
    if (GetFileVersionText(ModuleFilePath(nullptr).c_str(), version) && !version.IsEmpty())
        title += " (" + std::string(version.View()) + ")";
    return title;
}

CPrefsSheet::CPrefsSheet(bool withDebugPage)
{
    // The page gets a callback and not the sheet itself; Close(true) ends the dialog like OK, so
    // the built pages are saved too.
    pages_.push_back(std::make_unique<CPreferencesPage>([this] { Close(true); }));
    pages_.push_back(std::make_unique<CComponentsPage>());
    pages_.push_back(std::make_unique<CSystemPage>());
    if (withDebugPage)
        pages_.push_back(std::make_unique<CDebugPage>());

    dialog_ = gtk_dialog_new_with_buttons(Title().c_str(), nullptr, GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK,
                                          "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
    // This reference keeps dialog_ valid until the destructor gives it up, even if GTK destroys
    // the window earlier.
    g_object_ref_sink(dialog_);
    gtk_window_set_default_size(GTK_WINDOW(dialog_), kSheetWidth, kSheetHeight);
    gtk_window_set_position(GTK_WINDOW(dialog_), GTK_WIN_POS_CENTER);
    notebook_ = gtk_notebook_new();
    // holders_, pages_ and built_ share one index, which is also the notebook's page number, so
    // their order must stay the same.
    for (const auto& page : pages_) {
        GtkWidget* holder = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), holder, gtk_label_new(page->GetTitle()));
        holders_.push_back(holder);
    }
    built_.assign(pages_.size(), false);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog_))), notebook_, TRUE, TRUE, 0);
    // Built before the handler is connected, so the first page is there without any switch of
    // pages.
    BuildPage(0);
    g_signal_connect(notebook_, "switch-page", G_CALLBACK(OnSwitchPage), this);
}

CPrefsSheet::~CPrefsSheet()
{
    // The widgets go first: the destructor's body runs before pages_ is destroyed, so no button is
    // left pointing at a deleted page.
    gtk_widget_destroy(dialog_);
    g_object_unref(dialog_);
}

void CPrefsSheet::BuildPage(size_t index)
{
    if (index >= pages_.size() || built_[index])
        return;
    // Set before Create, so a nested call for the same page returns at once and does not build it
    // twice.
    built_[index] = true;
    GtkWidget* content = pages_[index]->Create();
    gtk_box_pack_start(GTK_BOX(holders_[index]), content, TRUE, TRUE, 0);
    gtk_widget_show_all(holders_[index]);
}

void CPrefsSheet::OnSwitchPage(GtkWidget*, GtkWidget*, unsigned index, void* sheet)
{
    static_cast<CPrefsSheet*>(sheet)->BuildPage(index);
}

SheetPage& CPrefsSheet::GetCurrentPage()
{
    const gint current = gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook_));
    // GTK gives -1 when no page is current; the first page is used then.
    const size_t index = current < 0 ? 0 : static_cast<size_t>(current);
    BuildPage(index);
    return *pages_[index < pages_.size() ? index : 0];
}

bool CPrefsSheet::ShowPage(std::string_view title)
{
    for (size_t index = 0; index < pages_.size(); ++index) {
        if (title == pages_[index]->GetTitle()) {
            // GTK switches only to a page whose child is visible. Run shows the holders, so a call
            // to ShowPage belongs in whenShown.
            gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook_), static_cast<gint>(index));
            // Switching to the page that is already current sends no signal, so it is built here
            // as well; for a built page this does nothing.
            BuildPage(index);
            return true;
        }
    }
    return false;
}

void CPrefsSheet::Close(bool ok)
{
    // The first Close decides the response; later ones are ignored.
    if (closing_)
        return;
    closing_ = true;
    // Ends the gtk_dialog_run in Run, which goes on from there to save or not.
    gtk_dialog_response(GTK_DIALOG(dialog_), ok ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
}

void CPrefsSheet::ApplyShownPages()
{
    // The pages' writes are one: the store keeps all of them or, when it
    // refuses one, none, and the user is told why.
    std::string refused;
    const LSTATUS status = RegRunInTransaction(HKEY_CURRENT_USER, [this, &refused] {
        // Stops at the first page that reports a refusal. A page never shown has no controls to
        // read, so it is passed over.
        for (size_t index = 0; index < pages_.size() && refused.empty(); ++index) {
            if (built_[index])
                refused = pages_[index]->Apply();
        }
        // The reason travels through refused; the status only tells the transaction that it
        // failed.
        return refused.empty() ? ERROR_SUCCESS : ERROR_CANTWRITE;
    });
    // Every page succeeded but the transaction itself did not, so the reason comes from the store
    // or, failing that, from the status number.
    if (refused.empty() && status != ERROR_SUCCESS) {
        refused = RegistryStoreFailure();
        if (refused.empty())
            refused = RegistryStorePath(HKEY_CURRENT_USER) + ": error " + std::to_string(status);
    }
    if (refused.empty())
        return;
    saveFailure_ = "the preferences cannot be saved in the registry store " + refused;
    // The box's text is a sentence of its own.
    std::string text = saveFailure_;
    // Replaces the lower-case "t" that saveFailure_ starts with; keep the two in step if the
    // message changes.
    text.front() = 'T';
    ShowMessageBox(0, text, AppletString(kStringErrorTitle), MB_OK | MB_ICONERROR);
}

bool CPrefsSheet::Run(std::function<void(CPrefsSheet&)> whenShown)
{
    ShownCall shown{this, std::move(whenShown)};
    if (shown.call)
        g_signal_connect(dialog_, "map-event", G_CALLBACK(OnFirstMap), &shown);
    gtk_widget_show_all(dialog_);
    const bool ok = gtk_dialog_run(GTK_DIALOG(dialog_)) == GTK_RESPONSE_OK;
    // A sheet closed before its call ran leaves no call behind.
    g_signal_handlers_disconnect_by_func(dialog_, reinterpret_cast<gpointer>(OnFirstMap), &shown);
    // Each call removes at most one source, and the loop ends when none with this data is left.
    while (g_idle_remove_by_data(&shown)) {
    }
    // The dialog is hidden before the save, so a failure box does not appear over a sheet that no
    // longer responds.
    gtk_widget_hide(dialog_);
    // Any response but OK, such as Cancel or closing the window, writes nothing. The result tells
    // how the dialog ended, not whether the save worked; saveFailure_ holds that.
    if (ok)
        ApplyShownPages();
    return ok;
}
