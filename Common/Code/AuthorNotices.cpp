/*
 * Logs a record and then passes its text to the registered listeners, on the calling thread. The
 * listeners sit in one process-wide list guarded by a mutex; the log call copies that list under
 * the lock, strips the formatted text down to one line and calls each listener in order of
 * addition.
 */
#include "Common/Code/AuthorNotices.h"

#include "Common/Code/Utf8.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Notices come from every control thread; hosts add and remove listeners on
// theirs. Never destroyed: a thread left running may still log at exit.
struct ListenerList {
    std::mutex lock;
    std::vector<std::shared_ptr<AuthorNoticeListener>> listeners;
};

ListenerList& Listeners()
{
    static ListenerList* const list = new ListenerList;
    return *list;
}

bool IsCategoryWord(std::u16string_view word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; });
}

} // namespace

void AddAuthorNoticeListener(const std::shared_ptr<AuthorNoticeListener>& listener)
{
    if (!listener)
        return;
    ListenerList& list = Listeners();
    std::lock_guard hold(list.lock);
    list.listeners.push_back(listener);
}

void RemoveAuthorNoticeListener(const AuthorNoticeListener* listener) noexcept
{
    ListenerList& list = Listeners();
    std::lock_guard hold(list.lock);
    // Drops each entry for this pointer, so a listener added twice is gone after one call.
    std::erase_if(list.listeners, [listener](const auto& held) { return held.get() == listener; });
}

std::string AuthorNoticeText(std::u16string_view formatted)
{
    // The quotes go first, because the category word stands inside them: "COMPONENT: no parent" in
    // quotes becomes no parent, while Track: x keeps its mixed-case prefix.
    if (formatted.size() >= 2 && formatted.front() == u'"' && formatted.back() == u'"')
        formatted = formatted.substr(1, formatted.size() - 2);
    if (const size_t colon = formatted.find(u": "); colon != std::u16string_view::npos &&
                                                    IsCategoryWord(formatted.substr(0, colon)))
        formatted = formatted.substr(colon + 2);
    std::string text = Utf16ToUtf8Lossy(formatted);
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

HRESULT QVLogAuthorNoticeList(int32_t level, const char16_t* sourceFile, int32_t line, uint32_t category,
                              const char16_t* message, const LogArgumentList& arguments) noexcept
{
    const HRESULT logged = QVLogMessageList(level, sourceFile, line, category, message, arguments);
    try {
        std::vector<std::shared_ptr<AuthorNoticeListener>> listeners;
        {
            ListenerList& list = Listeners();
            std::lock_guard hold(list.lock);
            // Calling from a copy, with the lock released, lets a listener add or remove listeners
            // without deadlock; the shared pointers keep each one alive until the loop ends.
            listeners = list.listeners;
        }
        if (listeners.empty() || !message)
            return logged;
        const std::string text = AuthorNoticeText(FormatLogText(message, arguments).View());
        for (const auto& listener : listeners)
            listener->OnAuthorNotice(text);
    } catch (...) {
        // A log call never throws: the notice is lost, nothing else.
    }
    return logged;
}
