/*
 * Converts between UTF-16 and UTF-8 one code point at a time. The two functions that produce UTF-8
 * share one loop and differ only in the callback that meets an unpaired surrogate: one stops, the
 * other writes U+FFFD. The lossy way to UTF-16 first tries the strict decoder and falls back to a
 * byte-by-byte copy.
 */
#include "Common/Code/Utf8.h"

#include <cstdint>

namespace {

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Converts, calling onBad for each unpaired surrogate; stops when it answers false.
template <typename OnBad>
bool Convert16To8(std::u16string_view text, std::string& out, OnBad onBad)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at
        // the very end has no partner and counts as unpaired.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            if (!onBad(out))
                return false;
        } else {
            AppendUtf8(out, c);
        }
    }
    return true;
}

} // namespace

bool TryUtf16ToUtf8(std::u16string_view text, std::string& out)
{
    return Convert16To8(text, out, [](std::string&) { return false; });
}

std::string Utf16ToUtf8Lossy(std::u16string_view text)
{
    std::string out;
    Convert16To8(text, out, [](std::string& o) {
        AppendUtf8(o, 0xFFFD);
        return true;
    });
    return out;
}

bool TryUtf8ToUtf16(std::string_view text, std::u16string& out)
{
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t cp;
        size_t extra;
        // The smallest code point that needs this many bytes. A smaller result is overlong, as
        // with C0 AF, which decodes to 0x2F, below 0x80.
        uint32_t minimum;
        if (lead < 0x80) {
            cp = lead, extra = 0, minimum = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F, extra = 1, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F, extra = 2, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07, extra = 3, minimum = 0x10000;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction cannot wrap; a sequence cut off by the end
        // of the text fails.
        if (extra > text.size() - i - 1)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Leads F5 to F7 pass the mask test above; the upper limit here rejects them, since F5
        // already starts at 0x140000.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += extra + 1;
    }
    return true;
}

std::u16string Utf8ToUtf16Lossy(std::string_view text)
{
    std::u16string out;
    if (TryUtf8ToUtf16(text, out))
        return out;
    // The failed attempt may have left its converted beginning here. The fallback covers the whole
    // text: after one bad byte even a well-formed two-byte character turns into two U+FFFD.
    out.clear();
    for (const char byte : text)
        out.push_back(static_cast<unsigned char>(byte) < 0x80 ? static_cast<char16_t>(byte) : u'\uFFFD');
    return out;
}
