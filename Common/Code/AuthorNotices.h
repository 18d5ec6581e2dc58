#pragma once
// The log records that tell a presentation's author of a mistake in it (a
// track aimed at a property its parent lacks, nothing staged, a media stream
// that fails). They are logged like every other record and, whatever the
// log is set to, told to the listeners a host added: the rest of the log is
// the engine's own account of its work, which an author rarely needs.
#include "Common/Code/QVLog.h"

#include <memory>
#include <string>
#include <string_view>

class AuthorNoticeListener {
public:
    virtual ~AuthorNoticeListener() = default;
    // One notice, one line of UTF-8 text, on the thread that logged it.
    virtual void OnAuthorNotice(const std::string& text) noexcept = 0;
};

// A listener hears every notice from its addition until its removal.
void AddAuthorNoticeListener(const std::shared_ptr<AuthorNoticeListener>& listener);
void RemoveAuthorNoticeListener(const AuthorNoticeListener* listener) noexcept;

// The text a listener hears for a logged message: without the quotes around
// it and the leading category word ("COMPONENT: "), on one line.
std::string AuthorNoticeText(std::u16string_view formatted);

// Logs the record as QVLogMessageList does, then tells the listeners.
HRESULT QVLogAuthorNoticeList(int32_t level, const char16_t* sourceFile, int32_t line, uint32_t category,
                              const char16_t* message, const LogArgumentList& arguments) noexcept;

template <typename... Args>
HRESULT QVLogAuthorNotice(int32_t level, const char16_t* sourceFile, int32_t line, uint32_t category,
                          const char16_t* message, const Args&... args) noexcept
{
    if constexpr (sizeof...(Args) == 0) {
        return QVLogAuthorNoticeList(level, sourceFile, line, category, message, LogArgumentList{});
    } else {
        const LogArgument items[] = {LogArgument(args)...};
        return QVLogAuthorNoticeList(level, sourceFile, line, category, message,
                                     LogArgumentList{items, sizeof...(Args)});
    }
}
