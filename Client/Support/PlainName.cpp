/*
 * Decides whether text can serve as a single entry name or an absolute path, and converts to and
 * from percent escapes. IsPlainName applies one literal check to the name and to each decoding of
 * it, so an escaped separator is caught like a plain one. The functions work on text alone and
 * never look at the file system.
 */
#include "Client/Support/PlainName.h"

#include "Common/Code/AsciiChar.h"

namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr int kMaxDecodings = 4;

bool IsPlainAsWritten(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters where
        // char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

} // namespace

bool IsPlainAbsolutePath(std::string_view path)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
        return false;
    std::string_view rest = path.substr(1);
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "%4" stays as written while "%41" becomes 'A'.
        // Decoded output is not scanned again: "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0
            && HexDigitValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigitValue(text[i + 1]) << 4 | HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

bool IsPlainName(std::string_view name)
{
    std::string current(name);
    // A name passes once decoding no longer changes it. "%252F" becomes "%2F", then "/", and fails
    // the third check. A name still changing in the fifth round is refused.
    for (int round = 0; round <= kMaxDecodings; ++round) {
        if (!IsPlainAsWritten(current))
            return false;
        std::string next = PercentDecoded(current);
        if (next == current)
            return true;
        current = std::move(next);
    }
    // Escapes nested deeper than anyone writes them.
    return false;
}

std::string EscapeUrlSegment(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}
