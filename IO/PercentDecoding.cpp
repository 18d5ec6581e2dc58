#include "IO/PercentDecoding.h"

#include "Common/Code/AsciiChar.h"
#include "Common/Code/Utf8.h"

bool TryPercentDecode(std::u16string_view text, std::u16string& decoded)
{
    std::string encoded;
    if (!TryUtf16ToUtf8(text, encoded))
        return false;
    std::string bytes;
    bytes.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size() && HexDigitValue(encoded[i + 1]) >= 0
            && HexDigitValue(encoded[i + 2]) >= 0) {
            bytes += static_cast<char>(HexDigitValue(encoded[i + 1]) * 16 + HexDigitValue(encoded[i + 2]));
            i += 2;
        } else {
            bytes += encoded[i];
        }
    }
    return TryUtf8ToUtf16(bytes, decoded);
}
