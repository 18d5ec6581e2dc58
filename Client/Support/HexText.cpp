/*
 * Decodes hexadecimal text of a known length into bytes, high digit first, so "1F" gives 0x1F.
 */
#include "Client/Support/HexText.h"

#include "Common/Code/AsciiChar.h"

bool ParseHexBytes(std::string_view hex, uint8_t* bytes, size_t count)
{
    if (hex.size() != count * 2)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        // A bad digit midway leaves the bytes before it already written.
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}
