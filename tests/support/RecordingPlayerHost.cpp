/*
 * Stores what a player reports in one list per kind, and answers its questions from values a test
 * set before. One mutex guards all of it, and the getters return copies, so a test can check while
 * other threads report. Script output, alerts and errors share a single list, which keeps their
 * order among each other.
 */
#include "tests/support/RecordingPlayerHost.h"

#include "Common/Code/Utf8.h"
#include "tests/support/RecordingScriptHost.h"

#include <algorithm>

bool RecordingPlayerHost::GetHostInfo(std::shared_ptr<IScriptableObject>* info)
{
    std::lock_guard hold(lock_);
    // A null pointer is allowed and just asks whether there is a container; without one, the
    // caller's pointer is cleared and the answer is false.
    if (info)
        *info = hostInfo_;
    return hostInfo_ != nullptr;
}

void RecordingPlayerHost::SetHostInfo(std::shared_ptr<IScriptableObject> info)
{
    std::lock_guard hold(lock_);
    hostInfo_ = std::move(info);
}

bool RecordingPlayerHost::Notify(int32_t type, int32_t value)
{
    std::lock_guard hold(lock_);
    notices_.emplace_back(type, value);
    return true;
}

bool RecordingPlayerHost::SetCursor(int32_t cursor)
{
    std::lock_guard hold(lock_);
    cursors_.push_back(cursor);
    return true;
}

void RecordingPlayerHost::SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                                        int32_t line)
{
    std::lock_guard hold(lock_);
    // The texts are not kept, only whether at least one of the two was given.
    fatalErrors_.push_back(FatalError{code, messageId, text != nullptr || file != nullptr, line});
}

std::vector<std::pair<int32_t, int32_t>> RecordingPlayerHost::Notices() const
{
    std::lock_guard hold(lock_);
    return notices_;
}

int32_t RecordingPlayerHost::CountNotices(int32_t type) const
{
    std::lock_guard hold(lock_);
    // Compares the type and ignores the value: with (3, 0), (5, 1) and (3, 2), type 3 counts 2.
    return static_cast<int32_t>(
        std::count_if(notices_.begin(), notices_.end(), [&](const auto& notice) { return notice.first == type; }));
}

std::vector<RecordingPlayerHost::FatalError> RecordingPlayerHost::FatalErrors() const
{
    std::lock_guard hold(lock_);
    return fatalErrors_;
}

std::vector<int32_t> RecordingPlayerHost::Cursors() const
{
    std::lock_guard hold(lock_);
    return cursors_;
}

bool RecordingPlayerHost::GetCursorPos(int32_t* x, int32_t* y)
{
    // Both pointers must be valid. The position is -1, -1 until a test sets one.
    std::lock_guard hold(lock_);
    *x = cursorX_;
    *y = cursorY_;
    return true;
}

void RecordingPlayerHost::SetCursorPosition(int32_t x, int32_t y)
{
    std::lock_guard hold(lock_);
    cursorX_ = x;
    cursorY_ = y;
}

void RecordingPlayerHost::LoadProgress(int32_t state, const char16_t* text, int32_t done, int32_t total)
{
    std::lock_guard hold(lock_);
    // Null and empty texts do not count, though the report itself is still kept below.
    if (text && *text)
        ++progressTexts_;
    progress_.push_back(Progress{state, done, total});
}

void RecordingPlayerHost::LoadFailed(HRESULT code, const char16_t* url, const char16_t* cause)
{
    std::lock_guard hold(lock_);
    // The number of progress reports so far is stored with the failure: a 2 here and three reports
    // in the end mean that one came after it.
    loadFailures_.push_back(LoadFailure{code, Utf16ToUtf8Lossy(url ? url : u""),
                                        Utf16ToUtf8Lossy(cause ? cause : u""), progress_.size()});
}

std::vector<RecordingPlayerHost::LoadFailure> RecordingPlayerHost::LoadFailures() const
{
    std::lock_guard hold(lock_);
    return loadFailures_;
}

std::vector<RecordingPlayerHost::Progress> RecordingPlayerHost::ProgressReports() const
{
    std::lock_guard hold(lock_);
    return progress_;
}

int32_t RecordingPlayerHost::CountProgressTexts() const
{
    std::lock_guard hold(lock_);
    return progressTexts_;
}

namespace {

// Gives an empty string for null, from which no string view may be made.
std::string Text(const char16_t* text)
{
    return text ? Utf16ToUtf8Lossy(std::u16string_view(text)) : std::string();
}

}  // namespace

void RecordingPlayerHost::DebugOutput(const char16_t* text)
{
    std::lock_guard hold(lock_);
    scriptLines_.push_back("output: " + Text(text));
    scriptThread_ = std::this_thread::get_id();
}

void RecordingPlayerHost::Alert(const char16_t* text)
{
    // Runs before the lock is taken, so the callback may use this host's getters or wait for
    // another thread. Script lines it causes come before the alert's own line.
    if (onAlert)
        onAlert();
    std::lock_guard hold(lock_);
    scriptLines_.push_back("alert: " + Text(text));
    scriptThread_ = std::this_thread::get_id();
}

void RecordingPlayerHost::ScriptError(int32_t number, int32_t, const char16_t* message, const char16_t* file, int32_t,
                                      int32_t line)
{
    std::lock_guard hold(lock_);
    // The two unnamed numbers are dropped; the rest goes into one line.
    scriptLines_.push_back(ScriptErrorLine(number, Text(message), Text(file), line));
    scriptThread_ = std::this_thread::get_id();
}

std::vector<std::string> RecordingPlayerHost::ScriptLines() const
{
    std::lock_guard hold(lock_);
    return scriptLines_;
}

std::thread::id RecordingPlayerHost::ScriptThread() const
{
    // Before the first script line this is the default id, which stands for no thread.
    std::lock_guard hold(lock_);
    return scriptThread_;
}
