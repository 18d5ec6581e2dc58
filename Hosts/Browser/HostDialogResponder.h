#pragma once
// How the page host answers the control's dialogs: each is printed as one
// line ("alert: TEXT", "confirm: TEXT -> yes", "prompt: TEXT", "script
// error: FILE(LINE): MESSAGE", "warning: TEXT"); off-screen it is then
// answered as the command line says (a script error with Retry, so the
// next one is printed too), in a window it is then shown to the user.
#include "Hosts/Browser/ConsolePageSite.h"
#include "Hosts/Browser/ScriptAnswers.h"
#include "Platform/Gui/DialogResponder.h"

DialogResponder MakeHostDialogResponder(ConsoleLines& lines, ScriptAnswers answers, bool onScreen);
