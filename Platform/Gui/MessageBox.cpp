/*
 * Turns a style word into a modal GTK message box and the user's response into a button id. A
 * request goes first to the installed responder, then, without a display, to the standard error
 * stream, and otherwise to the screen. The buttons are added with their ids as GTK response codes,
 * and these are positive while GTK's own codes are negative, so a response that is not positive
 * means no button was pressed.
 */
#include "Platform/Gui/MessageBox.h"

#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/GtkSession.h"
#include "Platform/Gui/OwnerWindow.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {
GtkMessageType MessageTypeOf(uint32_t style)
{
    // Icon and buttons sit in separate groups of four bits: style 0x34 gives 0x30 here, the
    // warning icon, and 0x4 in AddButtons, Yes and No.
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR:
        return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION:
        return GTK_MESSAGE_QUESTION;
    case MB_ICONWARNING:
        return GTK_MESSAGE_WARNING;
    case MB_ICONINFORMATION:
        return GTK_MESSAGE_INFO;
    default:
        return GTK_MESSAGE_OTHER;
    }
}

void AddButtons(GtkDialog* dialog, uint32_t style)
{
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL:
        gtk_dialog_add_buttons(dialog, "_OK", IDOK, "_Cancel", IDCANCEL, nullptr);
        break;
    case MB_YESNOCANCEL:
        gtk_dialog_add_buttons(dialog, "_Yes", IDYES, "_No", IDNO, "_Cancel", IDCANCEL, nullptr);
        break;
    case MB_YESNO:
        gtk_dialog_add_buttons(dialog, "_Yes", IDYES, "_No", IDNO, nullptr);
        break;
    case MB_RETRYCANCEL:
        gtk_dialog_add_buttons(dialog, "_Retry", IDRETRY, "_Cancel", IDCANCEL, nullptr);
        break;
    default:
        gtk_dialog_add_buttons(dialog, "_OK", IDOK, nullptr);
        break;
    }
}
}  // namespace

int32_t ShowMessageBoxOnScreen(GuiOwner owner, std::string_view text, std::string_view title, uint32_t style,
                               const DialogCloserSink& closer)
{
    // The copy supplies the terminating null a string_view need not have; passing it as an
    // argument to "%s" keeps a percent sign in the text literal.
    const std::string body(text);
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, MessageTypeOf(style), GTK_BUTTONS_NONE,
                                               "%s", body.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(title).c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    AddButtons(GTK_DIALOG(dialog), style);
    KeepAboveOwner(dialog, owner);
    // The closer makes gtk_dialog_run return a negative response, so closing from code ends the
    // same way as closing by the frame.
    if (closer)
        closer([dialog] { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT); });
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    // Withdraws the close call before the dialog is destroyed, since it holds a bare pointer to
    // it.
    if (closer)
        closer({});
    gtk_widget_destroy(dialog);
    // Closing the box by its frame answers what nobody chose.
    return response > 0 ? response : SafeMessageBoxAnswer(style);
}

int32_t SafeMessageBoxAnswer(uint32_t style)
{
    // A Yes/No box has no Cancel button, so No stands in for it: style 0x34 answers 7.
    switch (style & MB_BUTTONMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

namespace {
int32_t AskOrShow(GuiOwner owner, std::string_view text, std::string_view title, uint32_t style,
                  std::string_view name, const DialogCloserSink& closer)
{
    if (const DialogResponder responder = CurrentDialogResponder()) {
        DialogRequest request;
        request.kind = DialogKind::MessageBox;
        request.name = std::string(name);
        request.title = std::string(title);
        request.text = std::string(text);
        request.style = style;
        return responder(request).button;
    }
    if (!EnsureGtk()) {
        // The precision bounds each text, as a string_view need not end in a null.
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                     static_cast<int>(text.size()), text.data());
        return SafeMessageBoxAnswer(style);
    }
    return ShowMessageBoxOnScreen(owner, text, title, style, closer);
}
}  // namespace

int32_t ShowMessageBox(GuiOwner owner, std::string_view text, std::string_view title, uint32_t style,
                       std::string_view name)
{
    return AskOrShow(owner, text, title, style, name, DialogCloserSink());
}

int32_t ShowMessageBox(GuiOwner owner, std::string_view text, std::string_view title, uint32_t style,
                       const DialogCloserSink& closer)
{
    return AskOrShow(owner, text, title, style, "message box", closer);
}
