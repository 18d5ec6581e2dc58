/*
 * Converts a URL to UTF-8 and replaces each byte picked by MustEscape with '%' and two hex digits.
 */
#include "IO/UrlEscaping.h"

#include "Common/Code/Utf8.h"

#include <cstring>

namespace {

bool MustEscape(unsigned char byte)
{
    return byte <= 0x20 || byte >= 0x7F || std::strchr("\"<>\\^`{|}", byte) != nullptr;
}

} // namespace

bool TryEscapeUrlForRequest(std::u16string_view url, std::string& escaped)
{
    std::string utf8;
    if (!TryUtf16ToUtf8(url, utf8))
        return false;
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    escaped.clear();
    // U+00E9 becomes the bytes C3 A9 and leaves as %C3%A9. A '%' passes unchanged, or %20 would
    // turn into %2520.
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (MustEscape(byte)) {
            escaped += '%';
            escaped += kHexDigits[byte >> 4];
            escaped += kHexDigits[byte & 0x0F];
        } else {
            escaped += c;
        }
    }
    return true;
}
