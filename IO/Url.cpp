#include "IO/Url.h"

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
    return ToWide(text.substr(0, text.find(kAnchorDelimiter)));
}

WideString Url::GetTextBeforeAnchor() const
{
    const std::u16string_view text = text_.View();
    return ToWide(text.substr(0, text.find(kAnchorDelimiter)));
}

WideString Url::GetLocalPath() const
{
    const UrlReference reference = ParseUrlReference(text_.View());
    if (!reference.hasScheme || !(EqualsAsciiNoCase(reference.scheme, u"file") || EqualsAsciiNoCase(reference.scheme, u"rfile")))
        return WideString();
    if (reference.hasAuthority && !reference.authority.empty() && !EqualsAsciiNoCase(reference.authority, u"localhost"))
        return WideString();
    if (!reference.path.starts_with(u'/'))
        return WideString();
    // Escapes are decoded only now that query and anchor are cut away, so an
    // escaped '#' or '?' stays part of the file name.
    std::u16string path;
    if (!TryPercentDecode(reference.path, path) || path.find(u'\0') != std::u16string::npos)
        return WideString();
    if (path.size() > static_cast<size_t>(kMaxTextLength))
        return WideString();
    return ToWide(path);
}

WideString Url::CombineUrlText(const WideString& base, const WideString& relative)
{
    if (base.IsEmpty())
        return relative;
    std::u16string combined;
    if (!TryResolveUrlReference(base.View(), relative.View(), combined) || combined.size() > static_cast<size_t>(kMaxTextLength))
        return relative;
    return ToWide(combined);
}

Url Url::Combine(const WideString& base, const WideString& relative)
{
    return Url(CombineUrlText(base, relative));
}
