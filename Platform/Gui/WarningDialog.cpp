/*
 * Shows a text whose one meaningful result is whether the check box was ticked. The request goes
 * through AskDialog with an unchecked OK as the ready answer, and only the checked flag of what
 * comes back is used. The screen side runs the GTK dialog once, reads the box and then destroys
 * the dialog.
 */
#include "Platform/Gui/WarningDialog.h"

#include "Platform/Gui/DialogOnScreen.h"
#include "Platform/Gui/OwnerWindow.h"

#include <gtk/gtk.h>

#include <string>

namespace {
// Room for the label as the dialog's 277 x 26 units allow.
constexpr int kLabelChars = 60;
} // namespace

bool ShowWarningDialog(GuiOwner owner, std::string_view title, std::string_view text)
{
    DialogRequest request;
    request.kind = DialogKind::Warning;
    request.name = "warning";
    request.title = std::string(title);
    request.text = std::string(text);
    const DialogAnswer answer = AskDialog(owner, request, DialogAnswer{IDOK, false, {}});
    // The button is ignored, so an answer with Cancel and a checked box still yields true.
    return answer.checked;
}

DialogAnswer ShowWarningOnScreen(GuiOwner owner, const DialogRequest& request, const DialogCloserSink& closer)
{
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 9);
    gtk_box_set_spacing(GTK_BOX(content), 9);
    GtkWidget* label = gtk_label_new(request.text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), kLabelChars);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_box_pack_start(GTK_BOX(content), label, TRUE, TRUE, 0);
    GtkWidget* check = gtk_check_button_new_with_label(kDoNotDisplayAgain);
    gtk_box_pack_start(GTK_BOX(content), check, FALSE, FALSE, 0);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", IDOK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), IDOK);
    gtk_widget_show_all(content);
    KeepAboveOwner(dialog, owner);
    // The response makes gtk_dialog_run return, just as the frame's close does. The closer gets
    // this callback before the run, since the run blocks until the dialog is answered.
    if (closer)
        closer([dialog] { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT); });
    // The response is not looked at, because OK, Escape and the closer all lead to the same
    // answer.
    gtk_dialog_run(GTK_DIALOG(dialog));
    if (closer)
        closer({});
    // However it closed, the dialog only informs: the box is what counts.
    const bool checked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)) != FALSE;
    // The check box is a child of the dialog and goes with it, so its state has to be read before
    // this.
    gtk_widget_destroy(dialog);
    return DialogAnswer{IDOK, checked, {}};
}
