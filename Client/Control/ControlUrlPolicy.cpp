/*
 * Decides by scheme and host which URLs the control may open for a page. ClassifyPage sorts the
 * page into a PageOrigin, and ResolvePresentationUrl takes that together with a base such as
 * ChooseBaseUrl's, resolves the URL and judges the absolute result. IsWebUrl applies the same web
 * test without a base.
 */
#include "Client/Control/ControlUrlPolicy.h"

#include "Common/Code/WideString.h"
#include "Common/Code/Utf8.h"
#include "IO/FileUrl.h"
#include "IO/Url.h"
#include "IO/UrlReference.h"

namespace {

bool HasScheme(const UrlReference& reference, std::u16string_view lowerScheme)
{
    return reference.hasScheme && EqualsAsciiNoCase(reference.scheme, lowerScheme);
}

bool IsWeb(const UrlReference& reference)
{
    // The host is required too: "http:page.htm" has the scheme but no authority, and is turned
    // down.
    return (HasScheme(reference, u"http") || HasScheme(reference, u"https")) && reference.hasAuthority &&
           !reference.authority.empty();
}

// Control characters and spaces have no place in a URL a page hands over;
// they only serve to confuse whoever reads it next.
bool HasControlCharacters(std::u16string_view url)
{
    for (char16_t c : url)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

} // namespace

PageOrigin ClassifyPage(std::u16string_view pageUrl)
{
    const UrlReference page = ParseUrlReference(pageUrl);
    if (HasScheme(page, u"file"))
        return PageOrigin::kLocalFile;
    if (IsWeb(page))
        return PageOrigin::kNetwork;
    return PageOrigin::kUnknown;
}

bool IsWebUrl(std::u16string_view url)
{
    return !HasControlCharacters(url) && IsWeb(ParseUrlReference(url));
}

std::u16string ChooseBaseUrl(std::u16string_view pageUrl, std::u16string_view libraryDirectoryUrl)
{
    if (!pageUrl.empty())
        return std::u16string(pageUrl);
    return std::u16string(libraryDirectoryUrl);
}

std::optional<std::u16string> ResolvePresentationUrl(std::u16string_view baseUrl, std::u16string_view url,
                                                     PageOrigin origin)
{
    if (url.empty() || HasControlCharacters(url))
        return std::nullopt;
    const std::u16string resolved(
        Url::CombineUrlText(WideString(baseUrl), WideString(url)).View());
    const UrlReference reference = ParseUrlReference(resolved);
    if (IsWeb(reference))
        return resolved;
    if (origin == PageOrigin::kLocalFile && HasScheme(reference, u"file"))
        return resolved;
    return std::nullopt;
}

std::u16string DirectoryFileUrl(const std::string& directory)
{
    std::string url = FileUrlFromPath(directory);
    if (url.back() != '/')
        url += '/';
    std::u16string wide;
    TryUtf8ToUtf16(url, wide);
    return wide;
}
