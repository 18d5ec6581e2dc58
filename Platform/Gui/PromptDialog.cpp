/*
 * Turns the caller's texts into a DialogRequest and hands it to AskDialog with a ready answer that
 * returns the initial text unchanged. The screen side builds a modal GTK dialog and runs it in a
 * loop that ends on OK, on the closer's call or when the dialog is destroyed. The closer's
 * callback refers to a local flag, so it is handed out before the loop and withdrawn right after
 * it.
 */
#include "Platform/Gui/PromptDialog.h"

#include "Platform/Gui/DialogOnScreen.h"
#include "Platform/Gui/OwnerWindow.h"

#include <gtk/gtk.h>

namespace {
constexpr const char* kPromptTitle = "Prompt";
constexpr int kFieldChars = 40;

// Only OK closes the prompt: the frame's close asks again.
gboolean KeepOpen(GtkWidget*, GdkEvent*, gpointer)
{
    // TRUE stops the signal here, so the default handling does not destroy the dialog while the
    // loop still uses it.
    return TRUE;
}
} // namespace

std::string ShowPromptDialog(GuiOwner owner, std::string_view text, std::string_view initialText)
{
    DialogRequest request;
    request.kind = DialogKind::Prompt;
    request.name = "prompt";
    request.title = kPromptTitle;
    request.text = std::string(text);
    request.initialText = std::string(initialText);
    return AskDialog(owner, request, DialogAnswer{IDOK, false, request.initialText}).text;
}

DialogAnswer ShowPromptOnScreen(GuiOwner owner, const DialogRequest& request, const DialogCloserSink& closer)
{
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.empty() ? kPromptTitle : request.title.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_deletable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(KeepOpen), nullptr);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 9);
    gtk_box_set_spacing(GTK_BOX(content), 6);
    GtkWidget* label = gtk_label_new(request.text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_box_pack_start(GTK_BOX(content), label, FALSE, FALSE, 0);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), request.initialText.c_str());
    gtk_entry_set_width_chars(GTK_ENTRY(entry), kFieldChars);
    // Enter in the field then acts as the default response, set to IDOK below.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_start(GTK_BOX(content), entry, FALSE, FALSE, 0);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", IDOK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), IDOK);
    gtk_widget_show_all(content);
    gtk_widget_grab_focus(entry);
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
    KeepAboveOwner(dialog, owner);
    // Held so a dialog destroyed from outside is still ours to let go.
    g_object_ref(dialog);
    // Only the application's end closes it otherwise.
    bool closed = false;
    if (closer)
        closer([dialog, &closed] {
            // The flag must be set first: a cancel response alone would only make the loop run the
            // dialog again.
            closed = true;
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
    int response = GTK_RESPONSE_NONE;
    // Escape gives a response that is neither IDOK nor GTK_RESPONSE_NONE, so the dialog runs again
    // with the typed text kept. GTK_RESPONSE_NONE means it was destroyed during the run and cannot
    // be run again.
    do {
        response = gtk_dialog_run(GTK_DIALOG(dialog));
    } while (response != IDOK && response != GTK_RESPONSE_NONE && !closed);
    if (closer)
        closer({});
    // The initial text stands when the dialog was destroyed. The entry is read only after IDOK,
    // while it still exists, and an OK wins over a closer's call.
    DialogAnswer answer{IDOK, false, request.initialText};
    if (response == IDOK)
        answer.text = gtk_entry_get_text(GTK_ENTRY(entry));
    else if (closed)
        answer = DialogAnswer{IDCANCEL, false, {}};
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return answer;
}
