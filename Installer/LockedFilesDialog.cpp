/*
 * Finds the processes that hold the required files and lets the user end one, retry or cancel. The
 * constructor searches once, then DoModal asks either an installed responder or a GTK dialog; both
 * paths share applications_, the text getters and ForceQuit, and both return only Retry or Cancel.
 * A confirmed ForceQuit rebuilds applications_, so indexes and references into the old list are
 * dead afterwards, and both callers leave right after it.
 */
#include "Installer/LockedFilesDialog.h"

#include "Installer/InstallerStrings.h"
#include "Installer/LockedFileProbe.h"
#include "Installer/WizardPage.h"

#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/GtkSession.h"
#include "Platform/Gui/MessageBox.h"
#include "Platform/Process/UrlOpener.h"
#include "Platform/Process/UserProcessEnding.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

constexpr const char* kDialogTitle = "Locked Files";
// A responder that never closes the dialog is asked no more than this.
constexpr int kMostAsks = 16;

} // namespace

// The id keeps two processes of one name apart: name "host" with id 42 gives "host (42)". The
// title is also the sort key and what a responder's answer is matched against, so a change of
// format reaches all of these.
std::string ApplicationTitle(const ProcessEntry& process)
{
    return process.name + " (" + std::to_string(process.id) + ")";
}

CLockedFilesDialog::CLockedFilesDialog(std::vector<std::string> lockedFiles, std::chrono::milliseconds quitBound)
    : lockedFiles_(std::move(lockedFiles))
    , quitBound_(quitBound)
{
    FindApplications();
}

void CLockedFilesDialog::FindApplications()
{
    applications_ = FindFileUsers(lockedFiles_);
    // Titles compare as plain strings, so "host (10)" comes before "host (9)" and capitals before
    // small letters. This order fixes the item numbers, the row indexes and which application
    // counts as the first.
    std::sort(applications_.begin(), applications_.end(), [](const ProcessEntry& a, const ProcessEntry& b) {
        return ApplicationTitle(a) < ApplicationTitle(b);
    });
}

std::string CLockedFilesDialog::GetTopText() const
{
    // The choice follows the current applications_, so the text has to be fetched again after each
    // new search.
    const uint32_t first = applications_.empty() ? kStringLockedFilesNoUsers : kStringLockedFilesUsers;
    return JoinedInstallerTexts(first).GetText();
}

std::string CLockedFilesDialog::GetMiddleText() const
{
    return JoinedInstallerTexts(kStringLockedFilesList).GetText();
}

std::string CLockedFilesDialog::GetFileListText() const
{
    std::string text;
    // The last path gets its line end too: "/a" and "/b" give "/a\r\n/b\r\n", and no files give an
    // empty text.
    for (const std::string& path : lockedFiles_)
        text += path + "\r\n";
    return text;
}

bool CLockedFilesDialog::ForceQuit(const ProcessEntry& process)
{
    const std::string question = "Force " + ApplicationTitle(process)
                                 + " to quit? Any unsaved work in it will be lost.";
    // Any answer but Yes leaves the process and the list untouched, and the callers then keep the
    // dialog open.
    if (ShowMessageBox(0, question, kDialogTitle, MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    EndUserProcess(process, quitBound_);
    // Must stay after the last use of process: callers pass a reference into applications_, which
    // this replaces.
    FindApplications();
    return true;
}

int32_t CLockedFilesDialog::DoModal()
{
    // The responder is looked for before GTK is started, so a run that has one needs no display.
    // With neither there is nobody to ask, and the result is Cancel.
    if (CurrentDialogResponder())
        return AskResponder();
    if (!EnsureGtk())
        return IDCANCEL;
    return ShowOnScreen();
}

// Each round builds a fresh request. Help, an unknown button, an unmatched title and a declined
// Force Quit all lead to another round; when the rounds run out the result is Cancel.
int32_t CLockedFilesDialog::AskResponder()
{
    for (int asks = 0; asks < kMostAsks; ++asks) {
        // Fetched anew each round, so a responder removed in the meantime ends the dialog with
        // Cancel.
        const DialogResponder responder = CurrentDialogResponder();
        if (!responder)
            return IDCANCEL;
        DialogRequest request;
        request.kind = DialogKind::Page;
        request.name = kLockedFilesPageName;
        request.title = kDialogTitle;
        request.text = GetTopText();
        request.initialText = GetFileListText();
        // Item ids count from 1, so applications_[0] is item 1. The answer names an application by
        // title, not by this id.
        for (size_t at = 0; at < applications_.size(); ++at)
            request.items.push_back({static_cast<int32_t>(at + 1), ApplicationTitle(applications_[at])});
        const DialogAnswer answer = responder(request);
        switch (answer.button) {
        case kLockedFilesRetry:
        case IDCANCEL:
            return answer.button;
        case kLockedFilesForceQuit: {
            // An empty text matches the very first element tried. With no applications the search
            // gives end() whatever the text, and the question is asked again.
            auto chosen = std::find_if(applications_.begin(), applications_.end(), [&](const ProcessEntry& process) {
                return answer.text.empty() || ApplicationTitle(process) == answer.text;
            });
            if (chosen != applications_.end() && ForceQuit(*chosen))
                return kLockedFilesRetry;
            break;
        }
        case kWizardHelpButton:
            OpenWebUrl(InstallerText(kStringHomePageUrl).GetText());
            break;
        default:
            break;
        }
    }
    return IDCANCEL;
}

namespace {

// The dialog's widgets, for its signal handlers.
struct LockedFilesWindow {
    // Not owned; the dialog object outlives this struct, which lives on the stack of ShowOnScreen.
    CLockedFilesDialog* dialog = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* topText = nullptr;
    GtkWidget* list = nullptr;
    GtkWidget* forceQuit = nullptr;
    GtkWidget* details = nullptr;
    // Holds the file list and the text above it, the part that Fold hides.
    GtkWidget* lower = nullptr;
    bool folded = true;

    // Rebuilds the rows in the order of the applications, so row i stands for applications[i];
    // ShowOnScreen relies on this to turn the selected row into a process.
    void Fill()
    {
        gtk_container_foreach(GTK_CONTAINER(list), [](GtkWidget* row, gpointer) { gtk_widget_destroy(row); }, nullptr);
        const auto& applications = dialog->GetApplications();
        for (const ProcessEntry& process : applications)
            gtk_list_box_insert(GTK_LIST_BOX(list), gtk_label_new(ApplicationTitle(process).c_str()), -1);
        // The line shown for an empty result is a real row too, so the list is made insensitive
        // below to keep it from being taken for an application.
        if (applications.empty())
            gtk_list_box_insert(GTK_LIST_BOX(list), gtk_label_new(kNoApplicationLine), -1);
        gtk_widget_set_sensitive(list, !applications.empty());
        // New rows start hidden in GTK 3, so they have to be shown after every refill.
        gtk_widget_show_all(list);
        if (!applications.empty())
            gtk_list_box_select_row(GTK_LIST_BOX(list), gtk_list_box_get_row_at_index(GTK_LIST_BOX(list), 0));
        gtk_label_set_text(GTK_LABEL(topText), dialog->GetTopText().c_str());
        UpdateForceQuit();
    }

    void UpdateForceQuit()
    {
        // Both tests are needed: a selected row alone could be the "unable to find" line, and only
        // the list's own sensitive flag tells that case apart.
        const bool selected = gtk_list_box_get_selected_row(GTK_LIST_BOX(list)) != nullptr;
        gtk_widget_set_sensitive(forceQuit, selected && gtk_widget_get_sensitive(list));
    }

    void Fold(bool fold)
    {
        folded = fold;
        gtk_widget_set_visible(lower, !folded);
        gtk_button_set_label(GTK_BUTTON(details),
                             InstallerText(folded ? kStringDetailsHidden : kStringDetailsShown).GetText());
        // A GTK window does not shrink by itself when a child is hidden. The request for 1 by 1 is
        // raised to the smallest size the content needs, so the window closes up around what is
        // left.
        gtk_window_resize(GTK_WINDOW(window), 1, 1);
    }
};

GtkWidget* WrappedLabel(const std::string& text)
{
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // Limits the natural width to about 60 characters, so that a long text wraps instead of
    // widening the window.
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

} // namespace

// Builds the widgets, then runs the dialog until a response closes it. The signal handlers hold
// pointers to view and the window, so the window is destroyed before view goes out of scope.
int32_t CLockedFilesDialog::ShowOnScreen()
{
    LockedFilesWindow view;
    view.dialog = this;
    view.window = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(view.window), kDialogTitle);
    gtk_window_set_modal(GTK_WINDOW(view.window), TRUE);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(view.window));
    gtk_container_set_border_width(GTK_CONTAINER(content), 10);
    gtk_box_set_spacing(GTK_BOX(content), 8);
    view.topText = WrappedLabel(GetTopText());
    view.list = gtk_list_box_new();
    view.forceQuit = gtk_button_new_with_label("Force Quit");
    view.details = gtk_button_new_with_label(InstallerText(kStringDetailsHidden).GetText());
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_pack_start(GTK_BOX(row), view.forceQuit, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(row), view.details, FALSE, FALSE, 0);
    view.lower = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    GtkWidget* files = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(files), FALSE);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(files)), GetFileListText().c_str(), -1);
    gtk_box_pack_start(GTK_BOX(view.lower), WrappedLabel(GetMiddleText()), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(view.lower), files, TRUE, TRUE, 0);
    // Only the lower part expands, so extra height goes to the file list.
    for (GtkWidget* part : {view.topText, view.list, row, view.lower})
        gtk_box_pack_start(GTK_BOX(content), part, part == view.lower, TRUE, 0);
    gtk_dialog_add_buttons(GTK_DIALOG(view.window), "Help", kWizardHelpButton, "Retry", kLockedFilesRetry, "Cancel",
                           IDCANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(view.window), kLockedFilesRetry);
    // This button sits in the content area, where a click does not end gtk_dialog_run. Turning the
    // click into a response lets the loop below handle it like the dialog's own buttons; the
    // Details button does the same.
    g_signal_connect_swapped(view.forceQuit, "clicked", G_CALLBACK(+[](GtkWidget* window) {
        gtk_dialog_response(GTK_DIALOG(window), kLockedFilesForceQuit);
    }), view.window);
    g_signal_connect_swapped(view.details, "clicked", G_CALLBACK(+[](GtkWidget* window) {
        gtk_dialog_response(GTK_DIALOG(window), kLockedFilesDetails);
    }), view.window);
    g_signal_connect(view.list, "row-selected", G_CALLBACK(+[](GtkListBox*, GtkListBoxRow*, gpointer data) {
        static_cast<LockedFilesWindow*>(data)->UpdateForceQuit();
    }), &view);
    gtk_widget_show_all(view.window);
    view.Fill();
    // Has to follow gtk_widget_show_all, which would make the lower part visible again.
    view.Fold(true);

    int32_t result = IDCANCEL;
    // gtk_dialog_run returns on every response without destroying the window, so Details, Help and
    // a declined Force Quit simply run it again.
    for (bool open = true; open;) {
        const int response = gtk_dialog_run(GTK_DIALOG(view.window));
        switch (response) {
        case kLockedFilesForceQuit: {
            GtkListBoxRow* selected = gtk_list_box_get_selected_row(GTK_LIST_BOX(view.list));
            const int index = selected ? gtk_list_box_row_get_index(selected) : -1;
            // The index is -1 without a selection. The upper bound matters as well: the line shown
            // when nothing was found has index 0 while applications_ is empty.
            if (index >= 0 && static_cast<size_t>(index) < applications_.size() && ForceQuit(applications_[index])) {
                result = kLockedFilesRetry;
                open = false;
            }
            break;
        }
        case kLockedFilesDetails:
            view.Fold(!view.folded);
            break;
        case kWizardHelpButton:
            OpenWebUrl(InstallerText(kStringHomePageUrl).GetText());
            break;
        case kLockedFilesRetry:
            result = kLockedFilesRetry;
            open = false;
            break;
        // Cancel, Escape and closing the window end here, with result still at IDCANCEL.
        default:
            open = false;
            break;
        }
    }
    gtk_widget_destroy(view.window);
    return result;
}
