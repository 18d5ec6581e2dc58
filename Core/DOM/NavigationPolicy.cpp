#include "Core/DOM/NavigationPolicy.h"

#include "IO/UrlReference.h"

bool IsNavigableUrl(const WideString& url)
{
    // Leading blanks are not skipped: " javascript:" is no web page either.
    const UrlReference reference = ParseUrlReference(url.View());
    return reference.hasScheme &&
           (EqualsAsciiNoCase(reference.scheme, u"http") || EqualsAsciiNoCase(reference.scheme, u"https"));
}
