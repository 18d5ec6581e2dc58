// Colour and number parameter text on arbitrary bytes: the parameter parser,
// the colour text alone, and the number reader checked against the C
// library's strtol (this program runs in the "C" locale).
#include "Common/Code/ColorText.h"
#include "Common/Code/ColorValueParser.h"
#include "Common/Code/NarrowString.h"
#include "Common/Code/TextToLong.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int32_t ClampedStrtol(const std::string& text, int base)
{
    const long value = std::strtol(text.c_str(), nullptr, base);
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value));
}

void CheckColorText(std::string_view text)
{
    uint32_t argb = 0x12345678;
    if (!ParseColorText(text, argb)) {
        if (argb != 0x12345678)
            __builtin_trap(); // a refused text changed the value
        return;
    }
    if (text[0] == '#' && text.size() < 7)
        __builtin_trap();
    // A name matches in any case.
    std::string upper(text);
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    uint32_t again = 0;
    if (text[0] != '#' && (!ParseColorText(upper, again) || again != argb))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckColorText(bytes);

    // strtol sees the text up to its first zero byte, and so does TextToLong then.
    const std::string text = bytes.c_str();
    for (int base : {10, 16})
        if (TextToLong(text, base) != ClampedStrtol(text, base))
            __builtin_trap();

    const NarrowString parameter(text.c_str());
    const int32_t value = ColorValueParser(parameter).GetValue();
    uint32_t argb = 0;
    NarrowString trimmed(parameter);
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (ParseColorText(trimmed.View(), argb) && trimmed.Find("0x") == -1 && !(trimmed[0] >= '0' && trimmed[0] <= '9')
        && value != static_cast<int32_t>(argb & 0x00FFFFFF))
        __builtin_trap();

    // Substrings and searches at indexes taken from the input itself.
    const int32_t a = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    const int32_t b = size > 1 ? static_cast<int8_t>(data[1]) : 0;
    const NarrowString mid = parameter.Mid(a, b);
    if (mid.GetLength() > parameter.GetLength() || parameter.Left(a).GetLength() > parameter.GetLength()
        || parameter.Right(b).GetLength() > parameter.GetLength())
        __builtin_trap();
    (void)parameter.Find(static_cast<char>(b), a);
    (void)parameter.Find(mid.GetText(), a);
    (void)parameter.GetAt(a);
    (void)parameter.GetDirectoryPart();
    return 0;
}
