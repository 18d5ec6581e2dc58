/*
 * Takes a URL's text apart in two ways. The plain getters search for fixed delimiters and return
 * the pieces undecoded, while the local path goes through ParseUrlReference and percent decoding
 * and has to pass a chain of checks. GetLocalPath and RequireLocalPath share FindLocalPath and
 * differ in whether its reason is dropped or thrown. Combination leaves the work to
 * TryResolveUrlReference and answers with the relative text when that fails.
 */
#include "IO/Url.h"

#include "IO/IOError.h"
#include "IO/PercentDecoding.h"
#include "IO/UrlReference.h"

namespace {

constexpr std::u16string_view kSchemeDelimiter = u"://";
constexpr std::u16string_view kHostDelimiter = u"/";
constexpr std::u16string_view kAnchorDelimiter = u"#";

WideString ToWide(std::u16string_view text)
{
    return WideString(text);
}

// Widens each char to one UTF-16 unit, which is right only for ASCII such as digits.
std::u16string AsciiText(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

WideString Url::GetScheme() const
{
    const size_t at = text_.View().find(kSchemeDelimiter);
    return at == std::u16string_view::npos ? WideString() : ToWide(text_.View().substr(0, at));
}

WideString Url::GetPathBeforeAnchor() const
{
    std::u16string_view text = text_.View();
    const size_t scheme = text.find(kSchemeDelimiter);
    if (scheme == std::u16string_view::npos)
        return WideString();
    text.remove_prefix(scheme + kSchemeDelimiter.size());
    const size_t host = text.find(kHostDelimiter);
    if (host == std::u16string_view::npos)
        return WideString();
    text.remove_prefix(host + kHostDelimiter.size());
    // Without an anchor find gives npos, which substr takes as the whole rest.
    return ToWide(text.substr(0, text.find(kAnchorDelimiter)));
}

WideString Url::GetTextBeforeAnchor() const
{
    const std::u16string_view text = text_.View();
    return ToWide(text.substr(0, text.find(kAnchorDelimiter)));
}

WideString Url::GetLocalPath() const
{
    std::u16string ignored;
    return FindLocalPath(ignored);
}

WideString Url::RequireLocalPath() const
{
    std::u16string why;
    WideString path = FindLocalPath(why);
    // A path that passes the checks begins with '/', so an empty one can only mean failure.
    if (path.IsEmpty())
        ThrowIOException(WideString(why));
    return path;
}

WideString Url::FindLocalPath(std::u16string& why) const
{
    const UrlReference reference = ParseUrlReference(text_.View());
    if (!reference.hasScheme || !(EqualsAsciiNoCase(reference.scheme, u"file") || EqualsAsciiNoCase(reference.scheme, u"rfile"))) {
        why = u"not a file URL";
        return WideString();
    }
    if (reference.hasAuthority && !reference.authority.empty() && !EqualsAsciiNoCase(reference.authority, u"localhost")) {
        why = u"a file URL names a file of this machine, not of the host \"" + reference.authority + u"\"";
        return WideString();
    }
    if (!reference.path.starts_with(u'/')) {
        why = u"the file URL names no absolute path";
        return WideString();
    }
    // Escapes are decoded only now that query and anchor are cut away, so an
    // escaped '#' or '?' stays part of the file name.
    std::u16string path;
    std::string badEscape;
    if (!TryPercentDecode(reference.path, path, &badEscape)) {
        why = badEscape.empty() ? std::u16string(u"the file URL is no valid text")
                                : u"the file URL's escape " + AsciiText(badEscape) + u" stands for no character";
        return WideString();
    }
    // A zero would end the name early wherever it is used as a C string, and so name a different
    // file.
    if (path.find(u'\0') != std::u16string::npos) {
        why = u"the file URL's path holds a zero character (%00)";
        return WideString();
    }
    // Measured after decoding, so %20 counts as one character, not three.
    if (path.size() > static_cast<size_t>(kMaxTextLength)) {
        why = u"the file's path is longer than " + AsciiText(std::to_string(kMaxTextLength)) + u" characters";
        return WideString();
    }
    return ToWide(path);
}

WideString Url::CombineUrlText(const WideString& base, const WideString& relative)
{
    if (base.IsEmpty())
        return relative;
    std::u16string combined;
    // A combined text of 1023 units still passes; from 1024 on the caller gets the relative text,
    // not a truncated URL.
    if (!TryResolveUrlReference(base.View(), relative.View(), combined) || combined.size() > static_cast<size_t>(kMaxTextLength))
        return relative;
    return ToWide(combined);
}

Url Url::Combine(const WideString& base, const WideString& relative)
{
    return Url(CombineUrlText(base, relative));
}
