/*
 * Prints what the player reports and keeps a small status that another thread can wait on. Notify,
 * LoadProgress and SetFatalError change status_ under lock_ and then wake the waiters, whose
 * conditions WaitFor tests against that status. The script calls only print, with Confirm and
 * Prompt answering from the fixed answers_. Output has its own printLock_, taken after lock_ where
 * both are held.
 */
#include "Hosts/Browser/ConsolePlayerHost.h"

#include "Common/Code/Utf8.h"
#include "_Win32/TuvikClient/QVCursor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace {
constexpr int32_t kNoticeFrame = 2;
constexpr int32_t kNoticeActivated = 3;
constexpr int32_t kNoticeOlderVersion = 4;
constexpr int32_t kProgressComplete = 3;
constexpr int32_t kProgressFailed = 4;

std::string Text(const char16_t* text)
{
    return text ? Utf16ToUtf8Lossy(std::u16string_view(text)) : std::string();
}
} // namespace

bool ConsolePlayerHost::GetHostInfo(IScriptableObject** info)
{
    // The out pointer is cleared before the refusal, so a caller never reads a stale object.
    if (info)
        *info = nullptr;
    return false;
}

void ConsolePlayerHost::Print(const char* format, ...) const
{
    // Formatted text is cut at 255 characters plus the terminator. Text of unknown length, such as
    // script messages, goes to PrintLine instead.
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    PrintLine(std::string("tuvik-host: ") + line);
}

void ConsolePlayerHost::PrintLine(const std::string& line) const
{
    // This must be a mutex other than lock_: Notify and the load callbacks print while holding
    // lock_, and locking the same std::mutex twice on one thread is undefined. Code holding
    // printLock_ must not take lock_, or the two orders could deadlock.
    std::lock_guard hold(printLock_);
    out_ << line << std::endl;
}

void ConsolePlayerHost::Alert(const char16_t* text)
{
    PrintLine("alert: " + Text(text));
}

void ConsolePlayerHost::DebugOutput(const char16_t* text)
{
    PrintLine("output: " + Text(text));
}

bool ConsolePlayerHost::OpenUrl(const char16_t* url, int32_t flags, const char16_t* target, const char16_t*,
                                const char16_t*)
{
    PrintLine("navigate: " + Text(url) + " " + std::to_string(flags) + " " + Text(target));
    // Printed, not performed.
    return false;
}

void ConsolePlayerHost::ExternalCommand(const char16_t* command, const char16_t* parameter)
{
    PrintLine("externalCommand: " + Text(command) + " " + Text(parameter));
}

void ConsolePlayerHost::ScriptError(int32_t number, int32_t, const char16_t* message, const char16_t* file, int32_t,
                                    int32_t line)
{
    PrintLine("script error " + std::to_string(number) + ": " + Text(message) + " (" + Text(file) + ":" +
              std::to_string(line) + ")");
}

bool ConsolePlayerHost::SetCursor(int32_t cursor)
{
    // A number outside the range leaves the last cursor in place, and the call still answers true.
    if (cursor >= 0 && cursor < QVCursor::kCursorCount)
        cursor_ = cursor;
    return true;
}

bool ConsolePlayerHost::Confirm(const char16_t* text)
{
    PrintLine("confirm: " + Text(text) + (answers_.confirm ? " -> yes" : " -> no"));
    return answers_.confirm;
}

void ConsolePlayerHost::Prompt(const char16_t* text, const char16_t*, int32_t capacity, char16_t* buffer)
{
    PrintLine("prompt: " + Text(text));
    // Without room for even the terminator nothing is written; the question has been printed all
    // the same.
    if (!buffer || capacity <= 0)
        return;
    std::u16string answer;
    // An answer that is not valid UTF-8 becomes an empty one.
    if (!TryUtf8ToUtf16(answers_.prompt, answer))
        answer.clear();
    // One unit is kept back for the terminator: with a capacity of 4, the answer "hello" is stored
    // as "hel" and a zero.
    const size_t length = std::min(answer.size(), static_cast<size_t>(capacity) - 1);
    std::copy_n(answer.begin(), length, buffer);
    buffer[length] = 0;
}

bool ConsolePlayerHost::Notify(int32_t type, int32_t value)
{
    std::lock_guard hold(lock_);
    // Frames count only while a presentation is active; an id of 0 means none is.
    if (type == kNoticeFrame) {
        if (status_.activeId != 0)
            ++status_.frames;
    } else if (type == kNoticeActivated) {
        status_.activeId = value;
        // Counting restarts at each activation, so a wait for a number of frames concerns the new
        // presentation.
        status_.frames = 0;
        if (value != 0)
            Print("presentation %d is active", static_cast<int>(value));
    } else if (type == kNoticeOlderVersion) {
        Print("the presentation was made by an older authoring version");
    }
    // Waiters are woken for any notice, even one that changed nothing; WaitFor then tests its
    // condition again.
    changed_.notify_all();
    return true;
}

void ConsolePlayerHost::LoadProgress(int32_t state, const char16_t*, int32_t done, int32_t total)
{
    std::lock_guard hold(lock_);
    // On failure the done argument carries the error code rather than an amount of progress.
    if (state == kProgressFailed) {
        status_.loadFailure = done;
        Print("load failed (0x%08X)", static_cast<unsigned>(done));
    } else if (state == kProgressComplete) {
        Print("loaded");
    } else {
        Print("loading %d/%d", static_cast<int>(done), static_cast<int>(total));
    }
    changed_.notify_all();
}

void ConsolePlayerHost::SetFatalError(HRESULT code, int32_t, const char16_t*, const char16_t*, int32_t line)
{
    std::lock_guard hold(lock_);
    // Failure codes are negative, so the first one recorded stays and later ones are only printed.
    if (status_.fatalError >= 0)
        status_.fatalError = code;
    Print("fatal error 0x%08X (line %d)", static_cast<unsigned>(code), static_cast<int>(line));
    changed_.notify_all();
}

ConsolePlayerHost::Status ConsolePlayerHost::GetStatus() const
{
    std::lock_guard hold(lock_);
    return status_;
}

bool ConsolePlayerHost::WaitFor(const std::function<bool(const Status&)>& condition,
                                std::chrono::milliseconds limit)
{
    std::unique_lock hold(lock_);
    // The condition runs with lock_ held, so it must read the status it is given and not call
    // GetStatus. It is tested before the first wait, so a state already reached returns at once,
    // and once more when the time runs out.
    return changed_.wait_for(hold, limit, [&] { return condition(status_); });
}

bool ConsolePlayerHost::GetCursorPos(int32_t* x, int32_t* y)
{
    input_.GetPointer(x, y);
    return true;
}
