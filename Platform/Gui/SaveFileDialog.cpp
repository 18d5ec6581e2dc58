/*
 * Gets a save path from one of two places: the dialog responder when one is set, else a GTK file
 * chooser. Both report success only for a confirmed, non-empty path, so a true result can be used
 * without a further check for emptiness.
 */
#include "Platform/Gui/SaveFileDialog.h"

#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/GtkSession.h"
#include "Platform/Gui/MessageBox.h"

#include <gtk/gtk.h>

namespace {
// Only the title and the suggested name go into the request; the filter is used by the chooser
// alone. The caller's path keeps its old value unless the answer is OK with a text.
bool AskResponder(const DialogResponder& responder, const SaveFileRequest& request, std::string& path)
{
    DialogRequest asked;
    asked.kind = DialogKind::SaveFile;
    asked.name = "save file";
    asked.title = request.title;
    asked.initialText = request.suggestedName;
    const DialogAnswer answer = responder(asked);
    if (answer.button != IDOK || answer.text.empty())
        return false;
    path = answer.text;
    return true;
}

bool AskOnScreen(const SaveFileRequest& request, std::string& path)
{
    GtkWidget* chooser = gtk_file_chooser_dialog_new(request.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE,
                                                     "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT,
                                                     nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    gtk_file_chooser_set_current_name(files, request.suggestedName.c_str());
    // The pattern decides whether there is a filter: a name without a pattern adds none.
    if (!request.filterPattern.empty()) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, request.filterName.c_str());
        gtk_file_filter_add_pattern(filter, request.filterPattern.c_str());
        gtk_file_chooser_add_filter(files, filter);
    }
    bool chosen = false;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        // GTK returns a newly allocated string, freed here after the copy, or null when the choice
        // has no local file name, which counts as nothing chosen.
        if (gchar* name = gtk_file_chooser_get_filename(files)) {
            path = name;
            chosen = !path.empty();
            g_free(name);
        }
    }
    gtk_widget_destroy(chooser);
    return chosen;
}
}  // namespace

bool ShowSaveFileDialog(const SaveFileRequest& request, std::string& path)
{
    // A responder's refusal is final: the chooser is not opened after it.
    if (const DialogResponder responder = CurrentDialogResponder())
        return AskResponder(responder, request, path);
    if (!EnsureGtk())
        return false;
    return AskOnScreen(request, path);
}
