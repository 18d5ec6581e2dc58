/*
 * Checks a web address and passes it to the desktop's opener as a detached child process.
 * OpenWebUrl repeats the check itself, so callers need not call IsOpenableWebUrl first.
 */
#include "Platform/Process/UrlOpener.h"

#include "Platform/Process/ChildProcess.h"
#include "Platform/Profile/ProfileText.h"

#include <unistd.h>

#include <array>

namespace {

// What follows the scheme: the host comes first.
std::string_view AfterScheme(std::string_view url)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (url.size() >= scheme.size() && ProfileText::EqualNoCase(url.substr(0, scheme.size()), scheme))
            return url.substr(scheme.size());
    }
    return {};
}

} // namespace

bool IsOpenableWebUrl(std::string_view url)
{
    const std::string_view rest = AfterScheme(url);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return false;
    for (const char letter : url) {
        // Where char is signed, bytes from 0x80 on would be negative and fall under the limit for
        // control characters; as unsigned they pass.
        const auto byte = static_cast<unsigned char>(letter);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

std::string FindUrlOpener()
{
    static constexpr std::array<const char*, 3> kCandidates{"/usr/bin/xdg-open", "/bin/xdg-open",
                                                            "/usr/local/bin/xdg-open"};
    for (const char* candidate : kCandidates) {
        if (access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

bool OpenWebUrl(std::string_view url, const std::string& opener)
{
    if (!IsOpenableWebUrl(url) || opener.empty())
        return false;
    ChildProcess process;
    // The accepted address begins with its scheme, so the opener cannot take it for an option
    // starting with '-'.
    const bool started = process.Start(opener, {std::string(url)});
    process.Detach();
    return started;
}
