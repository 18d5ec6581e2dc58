#include "Hosts/Browser/ConsolePlayerHost.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr int32_t kNoticeFrame = 2;
constexpr int32_t kNoticeActivated = 3;
constexpr int32_t kNoticeOlderVersion = 4;
constexpr int32_t kProgressComplete = 3;
constexpr int32_t kProgressFailed = 4;
} // namespace

bool ConsolePlayerHost::GetHostInfo(IScriptableObject** info)
{
    if (info)
        *info = nullptr;
    return false;
}

void ConsolePlayerHost::Print(const char* format, ...) const
{
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    out_ << "tuvik-host: " << line << std::endl;
}

bool ConsolePlayerHost::Notify(int32_t type, int32_t value)
{
    std::lock_guard hold(lock_);
    if (type == kNoticeFrame) {
        if (status_.activeId != 0)
            ++status_.frames;
    } else if (type == kNoticeActivated) {
        status_.activeId = value;
        status_.frames = 0;
        if (value != 0)
            Print("presentation %d is active", static_cast<int>(value));
    } else if (type == kNoticeOlderVersion) {
        Print("the presentation was made by an older authoring version");
    }
    changed_.notify_all();
    return true;
}

void ConsolePlayerHost::LoadProgress(int32_t state, const char16_t*, int32_t done, int32_t total)
{
    std::lock_guard hold(lock_);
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
    return changed_.wait_for(hold, limit, [&] { return condition(status_); });
}
