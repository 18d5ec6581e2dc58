#include "Common/Code/ColorText.h"

#include "Common/Code/AsciiChar.h"
#include "Common/Code/ColorNames.h"

#include <array>

namespace {

constexpr size_t kMinLength = 3;
constexpr size_t kHexDigits = 8;
constexpr size_t kMinHexDigits = 6;
// Longer than any colour name ("lightgoldenrodyellow" has 20 letters).
constexpr size_t kMaxNameLength = 24;

// At most 8 characters after the '#' count. They fill the end of "ffffffff",
// so six digits get the alpha ff; the digits are read from the start of that
// template up to the first other character, and seven count as six.
bool ParseHashColor(std::string_view digits, uint32_t& argb) noexcept
{
    digits = digits.substr(0, kHexDigits);
    std::array<char, kHexDigits> hex;
    hex.fill('f');
    for (size_t i = 0; i < digits.size(); ++i)
        hex[kHexDigits - digits.size() + i] = digits[i];
    size_t read = 0;
    uint32_t value = 0;
    for (; read < kHexDigits && HexDigitValue(hex[read]) >= 0; ++read)
        value = value << 4 | static_cast<uint32_t>(HexDigitValue(hex[read]));
    if (read < kMinHexDigits)
        return false;
    if (read == kMinHexDigits + 1)
        value >>= 4;
    argb = value;
    return true;
}

bool ParseColorName(std::string_view name, uint32_t& argb) noexcept
{
    if (name.size() > kMaxNameLength)
        return false;
    std::array<char, kMaxNameLength> lower;
    for (size_t i = 0; i < name.size(); ++i)
        lower[i] = AsciiLower(name[i]);
    return FindColorName(std::string_view(lower.data(), name.size()), argb);
}

} // namespace

bool ParseColorText(std::string_view text, uint32_t& argb) noexcept
{
    if (text.size() < kMinLength)
        return false;
    if (text[0] == '#')
        return text.size() > kMinHexDigits && ParseHashColor(text.substr(1), argb);
    return ParseColorName(text, argb);
}
