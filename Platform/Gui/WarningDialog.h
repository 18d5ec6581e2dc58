#pragma once
// The warning dialog: a title, a text, a check box "Do not display this
// message again" and OK. Asked of the responder first (a Warning request
// named "warning"); shown modally on the UI thread otherwise.
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"

#include <string_view>

inline constexpr const char* kDoNotDisplayAgain = "Do not display this message again";

// True when the check box was checked as OK closed the dialog. Without a
// display the warning is written to the standard error stream, unchecked.
bool ShowWarningDialog(GuiOwner owner, std::string_view title, std::string_view text);

// The dialog on the screen for the request, whatever responder is set;
// `closer` is told how to close it.
DialogAnswer ShowWarningOnScreen(GuiOwner owner, const DialogRequest& request, const DialogCloserSink& closer = {});
