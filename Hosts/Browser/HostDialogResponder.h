#pragma once
// How the page host answers the control's dialogs: each is printed as one
// line ("alert: TEXT", "confirm: TEXT -> yes", "prompt: TEXT", "warning:
// TEXT"), but for the script error box, whose line the page's site prints;
// off-screen it is then answered as the command line says (a script error
// with Retry), in a window it is then shown to the user.
#include "Hosts/Browser/ConsolePageSite.h"
#include "Hosts/Browser/ScriptAnswers.h"
#include "Platform/Gui/DialogResponder.h"

DialogResponder MakeHostDialogResponder(ConsoleLines& lines, ScriptAnswers answers, bool onScreen);
