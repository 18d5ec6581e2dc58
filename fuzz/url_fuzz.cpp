// URL splitting, local paths, combination and request escaping on arbitrary
// text. The input is UTF-16LE code units (so lone surrogates occur): a base,
// a newline, then a relative reference.
#include "IO/Url.h"
#include "IO/UrlEscaping.h"
#include "IO/UrlReference.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    // Units are put together low byte first, and an odd last byte is dropped: five bytes make two
    // units.
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const size_t newline = text.find(u'\n');
    const std::u16string baseText = text.substr(0, newline);
    // Without a newline the whole text is the base. The test is needed because npos + 1 wraps to
    // 0, which would make the relative part a second copy of the base.
    const std::u16string relativeText = newline == std::u16string::npos ? std::u16string() : text.substr(newline + 1);
    const WideString base(baseText);
    const WideString relative(relativeText);

    const Url url(base);
    const WideString scheme = url.GetScheme();
    const WideString path = url.GetPathBeforeAnchor();
    // An empty scheme is let through, as with an empty base both lengths are 0.
    if (scheme.GetLength() >= base.GetLength() && !scheme.IsEmpty())
        std::abort();
    if (path.GetLength() > base.GetLength())
        std::abort();
    if (url.GetLocalPath().GetLength() > Url::kMaxTextLength)
        std::abort();

    const WideString combined = Url::CombineUrlText(base, relative);
    // Only a relative reference handed back unchanged may exceed the length limit.
    if (combined.GetLength() > Url::kMaxTextLength && combined != relative)
        std::abort();
    if (base.IsEmpty() && combined != relative)
        std::abort();
    (void)Url(combined).GetLocalPath();

    // Removing dot segments may keep the length but never add to it.
    if (RemoveDotSegments(relativeText).size() > relativeText.size())
        std::abort();
    std::string escaped;
    (void)TryEscapeUrlForRequest(baseText, escaped);
    return 0;
}
