/*
 * Turns each request into one line of UTF-8 text and appends it under the mutex. Lines returns a
 * copy, so a test can read while other threads still report.
 */
#include "tests/support/RecordingControlPage.h"

#include "Common/Code/Utf8.h"

namespace {
std::string Text(std::u16string_view text)
{
    return Utf16ToUtf8Lossy(text);
}
} // namespace

void RecordingControlPage::Record(std::string line)
{
    // The caller has built the text by now, so the lock covers only the append.
    std::lock_guard hold(lock_);
    lines_.push_back(std::move(line));
}

std::vector<std::string> RecordingControlPage::Lines() const
{
    std::lock_guard hold(lock_);
    return lines_;
}

void RecordingControlPage::Output(std::u16string_view text)
{
    Record("output: " + Text(text));
}

bool RecordingControlPage::Navigate(std::u16string_view url, int32_t flags, std::u16string_view target,
                                    std::u16string_view postData, std::u16string_view headers)
{
    // Empty parts keep their separating space: a.htm with flags 0, target _top and no data or
    // headers ends in two spaces after _top.
    Record("navigate: " + Text(url) + " " + std::to_string(flags) + " " + Text(target) + " " + Text(postData) + " " +
           Text(headers));
    return answers_.navigates;
}

void RecordingControlPage::Beep()
{
    Record("beep");
}

void RecordingControlPage::ScriptError(std::u16string_view file, int32_t line, std::u16string_view message)
{
    Record("script error: " + Text(file) + "(" + std::to_string(line) + "): " + Text(message));
}

void RecordingControlPage::PreferencesStarted(std::u16string_view program)
{
    Record("preferences: started " + Text(program));
}
