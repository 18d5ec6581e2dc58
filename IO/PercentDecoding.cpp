#include "IO/PercentDecoding.h"

#include "Common/Code/AsciiChar.h"
#include "Common/Code/Utf8.h"

#include <vector>

namespace {
constexpr size_t kLiteral = std::string::npos;

// The bytes a UTF-8 sequence that starts with this byte takes; 0 for a
// byte that starts none.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// The byte index at which the first sequence that is no character starts.
size_t FirstBadSequence(const std::string& bytes)
{
    std::u16string ignored;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = SequenceLength(static_cast<unsigned char>(bytes[i]));
        if (length == 0 || length > bytes.size() - i || !TryUtf8ToUtf16(std::string_view(bytes).substr(i, length), ignored))
            return i;
        i += length;
    }
    return bytes.size();
}
} // namespace

bool TryPercentDecode(std::u16string_view text, std::u16string& decoded, std::string* badEscape)
{
    std::string encoded;
    if (!TryUtf16ToUtf8(text, encoded))
        return false;
    std::string bytes;
    bytes.reserve(encoded.size());
    // Where each byte's escape starts in the encoded text.
    std::vector<size_t> escapeOf;
    escapeOf.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size() && HexDigitValue(encoded[i + 1]) >= 0
            && HexDigitValue(encoded[i + 2]) >= 0) {
            bytes += static_cast<char>(HexDigitValue(encoded[i + 1]) * 16 + HexDigitValue(encoded[i + 2]));
            escapeOf.push_back(i);
            i += 2;
        } else {
            bytes += encoded[i];
            escapeOf.push_back(kLiteral);
        }
    }
    if (TryUtf8ToUtf16(bytes, decoded))
        return true;
    if (badEscape) {
        // Literal text is whole characters: a bad sequence starts with an
        // escape, or holds one.
        for (size_t i = FirstBadSequence(bytes); i < bytes.size(); ++i)
            if (escapeOf[i] != kLiteral) {
                *badEscape = encoded.substr(escapeOf[i], 3);
                break;
            }
    }
    return false;
}
