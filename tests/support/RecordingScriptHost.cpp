/*
 * Turns each host call into one UTF-8 line and appends it to a list that a test reads back. The
 * calls format their text first and then go through Record, which takes the lock, so lines from
 * several threads stay whole and in order of arrival. Confirm and Prompt also hand back the
 * answers set by the test.
 */
#include "tests/support/RecordingScriptHost.h"

#include "Common/Code/Utf8.h"

#include <algorithm>

namespace {

std::string Text(const WideString& text)
{
    return Utf16ToUtf8Lossy(text.View());
}

}  // namespace

// With 7, "oops", "a.js" and 3 this gives "script error 7: oops (a.js:3)". ReportScriptError uses
// it too, so a test can build the line it expects.
std::string ScriptErrorLine(int32_t number, const std::string& message, const std::string& file, int32_t line)
{
    return "script error " + std::to_string(number) + ": " + message + " (" + file + ":" + std::to_string(line) + ")";
}

// The line and the thread are stored under one lock, so LastThread matches the newest line.
void RecordingScriptHost::Record(std::string line)
{
    std::lock_guard hold(lock_);
    lines_.push_back(std::move(line));
    lastThread_ = std::this_thread::get_id();
}

void RecordingScriptHost::Alert(const WideString& text)
{
    Record("alert: " + Text(text));
}

void RecordingScriptHost::Output(const WideString& text)
{
    Record("output: " + Text(text));
}

void RecordingScriptHost::Beep()
{
    Record("beep");
}

bool RecordingScriptHost::Navigate(const WideString& url, int32_t flags, const WideString& target,
                                   const WideString& postData, const WideString& headers)
{
    Record("navigate: " + Text(url) + " " + std::to_string(flags) + " " + Text(target) + " " + Text(postData) + " " +
           Text(headers));
    return true;
}

void RecordingScriptHost::ExternalCommand(const WideString& command, const WideString& parameter)
{
    Record("externalCommand: " + Text(command) + " " + Text(parameter));
}

bool RecordingScriptHost::Confirm(const WideString& text)
{
    Record("confirm: " + Text(text));
    return confirmAnswer;
}

void RecordingScriptHost::Prompt(const WideString& text, const WideString& defaultText, int32_t capacity,
                                 char16_t* buffer)
{
    Record("prompt: " + Text(text) + " [" + Text(defaultText) + "] " + std::to_string(capacity));
    // Without room for a terminator the buffer stays untouched. The test also keeps the
    // subtraction below from wrapping to a huge size at capacity 0.
    if (capacity <= 0)
        return;
    // The capacity includes the terminator: with capacity 4 and the answer "hello", "hel" and a
    // zero are written.
    const size_t length = std::min(promptAnswer.size(), static_cast<size_t>(capacity) - 1);
    std::copy_n(promptAnswer.begin(), length, buffer);
    buffer[length] = 0;
}

void RecordingScriptHost::ReportScriptError(int32_t errorNumber, int32_t, const WideString& message,
                                            const WideString& fileName, int32_t, int32_t line)
{
    Record(ScriptErrorLine(errorNumber, Text(message), Text(fileName), line));
}

std::vector<std::string> RecordingScriptHost::Lines() const
{
    std::lock_guard hold(lock_);
    return lines_;
}

std::thread::id RecordingScriptHost::LastThread() const
{
    std::lock_guard hold(lock_);
    return lastThread_;
}

void RecordingScriptHost::Clear()
{
    std::lock_guard hold(lock_);
    lines_.clear();
}
