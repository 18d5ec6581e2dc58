/*
 * Turns script text into a list of steps and stops at the first line it cannot use.
 * LoadSheetScript reads the file in chunks and passes the text to ParseSheetScript, which cuts it
 * into lines; ParseLine looks up a line's first word in a table that says whether an id and a text
 * follow. Only the form is checked here: whether a page or control exists shows when the step
 * runs.
 */
#include "ControlPanel/SheetScript.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

namespace {
struct StepName {
    std::string_view word;
    SheetStepKind kind;
    bool takesId;
    bool takesText;
};

constexpr StepName kStepNames[] = {
    {"debug-page", SheetStepKind::DebugPage, false, false},
    {"page", SheetStepKind::Page, false, true},
    {"set", SheetStepKind::Set, true, true},
    {"click", SheetStepKind::Click, true, false},
    {"select", SheetStepKind::Select, true, true},
    {"save-as", SheetStepKind::SaveAs, false, true},
    {"dump", SheetStepKind::Dump, false, false},
    {"clipboard", SheetStepKind::Clipboard, false, false},
    {"screenshot", SheetStepKind::Screenshot, false, true},
    {"ok", SheetStepKind::Ok, false, false},
    {"cancel", SheetStepKind::Cancel, false, false},
};

// The first word and the rest after one space.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view line)
{
    // Just one space is taken out, so a value may hold spaces or begin with them: "set 12 a b"
    // ends as id 12 and text "a b".
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return {line, {}};
    return {line.substr(0, space), line.substr(space + 1)};
}

bool ParseId(std::string_view word, int32_t& id)
{
    const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), id);
    // The whole word must be a number: "12x" stops before the end, a figure too large for 32 bits
    // sets the failure, and 0 and negative ids are refused.
    return failure == std::errc() && end == word.data() + word.size() && id > 0;
}

bool ParseLine(std::string_view line, SheetStep& step, std::string& reason)
{
    const auto [word, rest] = SplitWord(line);
    for (const StepName& name : kStepNames) {
        if (name.word != word)
            continue;
        step.kind = name.kind;
        std::string_view text = rest;
        if (name.takesId) {
            const auto [idWord, after] = SplitWord(rest);
            if (!ParseId(idWord, step.id)) {
                reason = "a control id is missing";
                return false;
            }
            text = after;
        }
        if (!name.takesText && !text.empty()) {
            reason = "unexpected text after the step";
            return false;
        }
        // A missing text is not an error, so a bare "save-as" gives the empty path that cancels
        // the dialog.
        step.text = text;
        return true;
    }
    reason = "unknown step \"" + std::string(word.substr(0, 40)) + "\"";
    return false;
}
}  // namespace

bool ParseSheetScript(std::string_view text, std::vector<SheetStep>& steps, std::string& error)
{
    steps.clear();
    if (text.size() > kMaxSheetScriptBytes) {
        error = "the script is longer than 64 KiB";
        return false;
    }
    size_t lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank lines and remarks are skipped, so the number in an error matches
        // the line in the file.
        ++lineNumber;
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed; end is then the text's size, and the clamp keeps end
        // + 1 from passing it.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        SheetStep step;
        std::string reason;
        if (!ParseLine(line, step, reason)) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        if (steps.size() >= kMaxSheetSteps) {
            error = "more than 1000 steps";
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

bool LoadSheetScript(const std::string& path, std::vector<SheetStep>& steps, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = std::string("it cannot be read: ") + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    // The last chunk is usually short, which makes read fail although bytes arrived; gcount lets
    // those bytes in before the loop ends.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(file.gcount()));
        if (text.size() > kMaxSheetScriptBytes) {
            error = "the script is longer than 64 KiB";
            return false;
        }
    }
    return ParseSheetScript(text, steps, error);
}
