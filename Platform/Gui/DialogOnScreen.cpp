/*
 * Routes a dialog request to the installed responder if there is one, and otherwise to the GTK
 * dialog its kind selects. The on-screen path does not look the responder up again, so a responder
 * can call it without being asked a second time.
 */
#include "Platform/Gui/DialogOnScreen.h"

#include "Platform/Gui/GtkSession.h"
#include "Platform/Gui/PopupMenu.h"
#include "Platform/Gui/PromptDialog.h"
#include "Platform/Gui/WarningDialog.h"

#include <cstdio>

DialogAnswer ShowDialogOnScreen(GuiOwner owner, const DialogRequest& request, const DialogAnswer& unseen,
                                const DialogCloserSink& closer)
{
    if (!EnsureGtk())
        return unseen;
    switch (request.kind) {
    case DialogKind::MessageBox:
        return DialogAnswer{ShowMessageBoxOnScreen(owner, request.text, request.title, request.style, closer), false,
                            {}};
    case DialogKind::Prompt:
        return ShowPromptOnScreen(owner, request, closer);
    case DialogKind::Warning:
        return ShowWarningOnScreen(owner, request, closer);
    case DialogKind::Menu:
        return ShowPopupMenuOnScreen(owner, request, closer);
    case DialogKind::SaveFile:
    case DialogKind::Page:
        break;
    }
    return unseen;
}

DialogAnswer AskDialog(GuiOwner owner, const DialogRequest& request, const DialogAnswer& unseen)
{
    if (const DialogResponder responder = CurrentDialogResponder()) {
        // The request is const, so the owner is set on a copy; the responder sees this owner,
        // whatever the request held before.
        DialogRequest owned = request;
        owned.owner = owner;
        return responder(owned);
    }
    if (!EnsureGtk()) {
        std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
        return unseen;
    }
    // No closer is passed, so the caller gets no way to close this dialog early.
    return ShowDialogOnScreen(owner, request, unseen);
}
