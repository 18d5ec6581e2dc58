/*
 * Decides by scheme alone, ignoring case, whether a presentation may open a media URL.
 */
#include "IO/MediaUrlPolicy.h"

bool IsNetworkUrl(const Url& url)
{
    const WideString scheme = url.GetScheme();
    return scheme.EqualsNoCase(WideString(u"http")) || scheme.EqualsNoCase(WideString(u"https"));
}

bool IsMediaUrlAllowed(const Url& presentationUrl, const Url& mediaUrl)
{
    // Only a network presentation with non-network media is refused.
    return !IsNetworkUrl(presentationUrl) || IsNetworkUrl(mediaUrl);
}
