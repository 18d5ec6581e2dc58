#include "Hosts/Browser/HostDialogResponder.h"

#include "Platform/Gui/DialogOnScreen.h"
#include "Platform/Gui/MessageBox.h"

namespace {
// The printed line (none for a script error's box) and the answer given
// without a user.
DialogAnswer PrintAndAnswer(ConsoleLines& lines, const ScriptAnswers& answers, const DialogRequest& request)
{
    if (request.name == "confirm") {
        lines.Print("confirm: " + request.text + (answers.confirm ? " -> yes" : " -> no"));
        return DialogAnswer{answers.confirm ? IDOK : IDCANCEL, false, {}};
    }
    if (request.name == "prompt") {
        lines.Print("prompt: " + request.text);
        return DialogAnswer{IDOK, false, answers.prompt};
    }
    // The page's site prints the script error's line; Retry keeps the boxes.
    if (request.name == "script error")
        return DialogAnswer{IDRETRY, false, {}};
    if (request.name == "alert" || request.name == "warning") {
        lines.Print(request.name + ": " + request.text);
        return DialogAnswer{IDOK, false, {}};
    }
    if (request.kind == DialogKind::Menu) {
        lines.Print("menu");
        return DialogAnswer{};
    }
    lines.Print(request.name + ": " + request.title + ": " + request.text);
    return DialogAnswer{SafeMessageBoxAnswer(request.style), false, {}};
}
} // namespace

DialogResponder MakeHostDialogResponder(ConsoleLines& lines, ScriptAnswers answers, bool onScreen)
{
    return [&lines, answers = std::move(answers), onScreen](const DialogRequest& request) {
        const DialogAnswer answer = PrintAndAnswer(lines, answers, request);
        return onScreen ? ShowDialogOnScreen(request.owner, request, answer) : answer;
    };
}
