#pragma once
// How the page host answers the control's dialogs: each is printed as one
// line ("alert: TEXT", "confirm: TEXT -> yes", "prompt: TEXT -> ANSWER",
// "warning: TEXT"), but for the script error box, whose line the page's
// site prints. Off-screen it is answered as the command line says (a script
// error with Retry). In a window it is shown to the user, and a question's
// line follows the user's answer; once the window closed every dialog is
// answered as cancelled.
#include "Hosts/Browser/ConsolePageSite.h"
#include "Hosts/Browser/ScriptAnswers.h"
#include "Hosts/Browser/ShownDialogs.h"
#include "Platform/Gui/DialogResponder.h"

// `onScreen`: the window's dialogs (null off-screen); it outlives the
// responder.
DialogResponder MakeHostDialogResponder(ConsoleLines& lines, ScriptAnswers answers, ShownDialogs* onScreen);
