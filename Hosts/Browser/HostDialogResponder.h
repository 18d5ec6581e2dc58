#pragma once
// How the page host answers the control's dialogs: each is printed as one
// line ("alert: TEXT", "confirm: TEXT -> yes", "prompt: TEXT", "script
// error: TEXT", "warning: TEXT"); off-screen it is then answered as the
// command line says, in a window it is then shown to the user.
#include "Hosts/Browser/ConsolePageSite.h"
#include "Hosts/Browser/ScriptAnswers.h"
#include "Platform/Gui/DialogResponder.h"

DialogResponder MakeHostDialogResponder(ConsoleLines& lines, ScriptAnswers answers, bool onScreen);
