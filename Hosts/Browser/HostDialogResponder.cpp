#include "Hosts/Browser/HostDialogResponder.h"

#include "Platform/Gui/DialogOnScreen.h"
#include "Platform/Gui/MessageBox.h"
#include "Client/Control/ControlStrings.h"

#include <string_view>

namespace {
// The script error box's text, made from the control's format "Script
// Error: FILE(LINE)", a blank line, the message and the line that explains
// Retry and Cancel, as "FILE(LINE): MESSAGE". A text of another form stays
// as it is.
std::string ScriptErrorLine(const std::string& text)
{
    const std::string_view format = ControlString(kStringScriptErrorFormat);
    const size_t file = format.find("%S");
    const size_t line = format.find("%ld)");
    const size_t message = format.rfind("%S");
    if (file == std::string_view::npos || line == std::string_view::npos || message <= line)
        return text;
    const std::string_view prefix = format.substr(0, file);
    const std::string_view separator = format.substr(line + 4, message - line - 4);
    const std::string_view suffix = format.substr(message + 2);
    std::string_view rest(text);
    const size_t split = rest.find(separator);
    if (!rest.starts_with(prefix) || !rest.ends_with(suffix) || split == std::string_view::npos ||
        split + separator.size() > rest.size() - suffix.size())
        return text;
    rest.remove_suffix(suffix.size());
    const std::string_view where = rest.substr(prefix.size(), split - prefix.size());
    return std::string(where) + ": " + std::string(rest.substr(split + separator.size()));
}


// The printed line and the answer given without a user.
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
    if (request.name == "script error") {
        lines.Print("script error: " + ScriptErrorLine(request.text));
        // Retry: every later error of the run is printed too.
        return DialogAnswer{IDRETRY, false, {}};
    }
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
