#include "Core/DOM/NavigationPolicy.h"

#include <cstddef>
#include <string_view>

namespace {

// The scheme's letters compared without case, then its colon; leading
// blanks are not skipped, so " javascript:" is no web page either.
bool HasScheme(std::u16string_view url, std::u16string_view scheme)
{
    if (url.size() <= scheme.size() || url[scheme.size()] != u':')
        return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char16_t c = url[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != scheme[i])
            return false;
    }
    return true;
}

}  // namespace

bool IsNavigableUrl(const WideString& url)
{
    const std::u16string_view text = url.View();
    return HasScheme(text, u"http") || HasScheme(text, u"https");
}
