#pragma once
// The prompt dialog: a label, an edit field holding the initial text (all
// of it selected) and OK, the only way to close it. Asked of the responder
// first (a Prompt request named "prompt"); shown modally on the UI thread
// otherwise.
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"

#include <string>
#include <string_view>

// The edit field's text when OK closed the dialog (UTF-8). Without a
// display the prompt is written to the standard error stream and the
// initial text is the answer.
std::string ShowPromptDialog(GuiOwner owner, std::string_view text, std::string_view initialText);

// The dialog on the screen for the request, whatever responder is set.
// Closed through `closer`, it answers Cancel and no text.
DialogAnswer ShowPromptOnScreen(GuiOwner owner, const DialogRequest& request, const DialogCloserSink& closer = {});
