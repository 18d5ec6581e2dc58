#include "Client/Support/VersionNumber.h"

#include "Client/Support/FileVersionText.h"

#include <string_view>

namespace {

// At most this many characters of a text are read.
constexpr size_t kMaxVersionText = 260;
constexpr uint64_t kPartMax = 0xFFFFFFFFu;

bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One piece: leading blanks, an optional sign, then decimal digits up to the
// first other character. The magnitude saturates at the largest part; a minus
// sign takes it modulo 2^32, so "-1" is the largest part too.
uint32_t ReadPart(std::string_view piece)
{
    size_t at = 0;
    while (at < piece.size() && IsBlank(piece[at]))
        ++at;
    bool negative = false;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-'))
        negative = piece[at++] == '-';
    uint64_t magnitude = 0;
    for (; at < piece.size() && piece[at] >= '0' && piece[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(piece[at] - '0');
        if (magnitude > kPartMax)
            magnitude = kPartMax + 1;
    }
    if (magnitude > kPartMax)
        return static_cast<uint32_t>(kPartMax);
    const uint32_t part = static_cast<uint32_t>(magnitude);
    return negative ? 0u - part : part;
}

}  // namespace

bool VersionNumber::Parse(const char* text)
{
    parts_ = {};
    std::string_view rest = text ? std::string_view(text) : std::string_view();
    rest = rest.substr(0, kMaxVersionText);
    for (uint32_t& part : parts_) {
        const size_t dot = rest.find('.');
        part = ReadPart(rest.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    return true;
}

NarrowString VersionNumber::ToString() const
{
    NarrowString text;
    NarrowString::Format(text, "%u.%u.%u.%u", parts_[0], parts_[1], parts_[2], parts_[3]);
    return text;
}

bool VersionNumber::FromFile(const char* path)
{
    NarrowString text;
    if (!GetFileVersionText(path, text))
        return false;
    return Parse(text.GetText());
}
