#include "Hosts/Browser/HostDialogResponder.h"

#include "Platform/Gui/DialogOnScreen.h"
#include "Platform/Gui/MessageBox.h"

namespace {
bool IsQuestion(const DialogRequest& request)
{
    return request.name == "confirm" || request.name == "prompt";
}

// The answer given without a user.
DialogAnswer AnswerAsTold(const ScriptAnswers& answers, const DialogRequest& request)
{
    if (request.name == "confirm")
        return DialogAnswer{answers.confirm ? IDOK : IDCANCEL, false, {}};
    if (request.name == "prompt")
        return DialogAnswer{IDOK, false, answers.prompt};
    // Retry keeps the script error boxes.
    if (request.name == "script error")
        return DialogAnswer{IDRETRY, false, {}};
    if (request.name == "alert" || request.name == "warning")
        return DialogAnswer{IDOK, false, {}};
    if (request.kind == DialogKind::Menu)
        return DialogAnswer{};
    return DialogAnswer{SafeMessageBoxAnswer(request.style), false, {}};
}

// The answer of a dialog nobody may answer any more.
DialogAnswer Cancelled(const DialogRequest& request)
{
    switch (request.kind) {
    case DialogKind::MessageBox:
        return DialogAnswer{SafeMessageBoxAnswer(request.style), false, {}};
    case DialogKind::Menu:
        return DialogAnswer{};
    default:
        return DialogAnswer{IDCANCEL, false, {}};
    }
}

// The line of what is shown, before it is; none for a question (its line
// comes with the answer) and for a script error's box (the page's site
// prints the error's line).
void PrintShown(ConsoleLines& lines, const DialogRequest& request)
{
    if (IsQuestion(request) || request.name == "script error")
        return;
    if (request.name == "alert" || request.name == "warning")
        lines.Print(request.name + ": " + request.text);
    else if (request.kind == DialogKind::Menu)
        lines.Print("menu");
    else
        lines.Print(request.name + ": " + request.title + ": " + request.text);
}

void PrintAnswered(ConsoleLines& lines, const DialogRequest& request, const DialogAnswer& answer)
{
    if (request.name == "confirm")
        lines.Print("confirm: " + request.text + (answer.button == IDOK ? " -> yes" : " -> no"));
    else if (request.name == "prompt")
        lines.Print("prompt: " + request.text + " -> " + (answer.button == IDOK ? answer.text : std::string()));
}
} // namespace

DialogResponder MakeHostDialogResponder(ConsoleLines& lines, ScriptAnswers answers, ShownDialogs* onScreen)
{
    return [&lines, answers = std::move(answers), onScreen](const DialogRequest& request) {
        PrintShown(lines, request);
        DialogAnswer answer = AnswerAsTold(answers, request);
        if (onScreen) {
            if (!onScreen->Ended())
                answer = ShowDialogOnScreen(request.owner, request, answer, onScreen->Track());
            // Closed with the window, or asked after it closed.
            if (onScreen->Ended())
                answer = Cancelled(request);
        }
        PrintAnswered(lines, request, answer);
        return answer;
    };
}
