/*
 * Drains the load failures the control has kept into one output line each, and remembers how many
 * were told and the last code, so that a fatal error carrying that same code is not told again.
 */
#include "Hosts/Browser/FailureReport.h"

#include "Hosts/Browser/WholeLines.h"

#include <algorithm>
#include <cstdio>

namespace {
// Swaps characters one for one, so a CR LF pair becomes two spaces.
std::string OneLine(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}
} // namespace

std::string FailureLine(const ControlFailure& failure)
{
    char code[16];
    // The prefix, eight digits and terminator take 11 of the 16 bytes.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.code));
    std::string line = std::string("error: ") + code + " " + OneLine(failure.text);
    if (!failure.cause.empty())
        line += ": " + OneLine(failure.cause);
    return line + " (" + OneLine(failure.url) + ")";
}

bool FailureReport::TellLoadFailures()
{
    bool any = false;
    while (const std::optional<ControlFailure> failure = control_.TakeLoadFailure()) {
        Tell(*failure);
        ++told_;
        any = true;
    }
    return any;
}

void FailureReport::TellFatalError(const std::string& presentation)
{
    // The load that failed at the start is the fatal error's cause: told.
    TellLoadFailures();
    std::optional<ControlFailure> fatal = control_.FatalError();
    if (!fatal) {
        WriteWholeLine(out_, "tuvik-host: the control could not play the page's presentation (" + presentation + ")");
        return;
    }
    // lastCode_ starts at 0, so told_ must first show that a load failure really set it.
    if (told_ > 0 && fatal->code == lastCode_)
        return;
    fatal->url = presentation;
    Tell(*fatal);
}

void FailureReport::Tell(const ControlFailure& failure)
{
    lastCode_ = failure.code;
    WriteWholeLine(out_, "tuvik-host: " + FailureLine(failure));
}
