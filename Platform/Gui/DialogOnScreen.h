#pragma once
// Dialog requests shown to the user. A responder that only wants to watch
// (print what is asked) can still put the dialog on the screen through
// ShowDialogOnScreen.
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"

// Shows the request as its kind says and answers what the user chose. The
// UI thread only; `unseen` is answered when there is no display or the kind
// has no dialog here. `closer` is told how to close the dialog while it is
// on screen (it then answers as cancelled).
DialogAnswer ShowDialogOnScreen(GuiOwner owner, const DialogRequest& request, const DialogAnswer& unseen,
                                const DialogCloserSink& closer = {});

// The installed responder answers; without one the dialog is shown on the
// screen; without a display it is written to the standard error stream and
// `unseen` is the answer.
DialogAnswer AskDialog(GuiOwner owner, const DialogRequest& request, const DialogAnswer& unseen);
