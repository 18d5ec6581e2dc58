#pragma once
// Which URLs the control lets a page reach. The control is safe for
// scripting only towards the page that made it: what the page and the
// presentation may open must never reach the viewer's files or other
// programs' URL schemes.
#include <optional>
#include <string>
#include <string_view>

enum class PageOrigin {
    // No URL known for the page: treated like a network page.
    kUnknown,
    kNetwork,
    kLocalFile,
};

PageOrigin ClassifyPage(std::u16string_view pageUrl);

// An absolute http or https URL with a host: the only kind a presentation
// may navigate to or hand to the desktop.
bool IsWebUrl(std::u16string_view url);

// The base against which the page's URLs resolve: the page's own URL, or the
// library directory (as a file URL) only for a page without a URL.
std::u16string ChooseBaseUrl(std::u16string_view pageUrl, std::u16string_view libraryDirectoryUrl);

// The presentation URL the page gave, resolved against the base; none when
// it names anything but http or https, or a file on this machine from a
// page that is itself a local file.
std::optional<std::u16string> ResolvePresentationUrl(std::u16string_view baseUrl, std::u16string_view url,
                                                     PageOrigin origin);

// The file URL of a directory ("file:///dir/"), escaped.
std::u16string DirectoryFileUrl(const std::string& directory);
