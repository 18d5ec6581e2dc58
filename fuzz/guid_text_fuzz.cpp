// Identifier, colour and vector text parsing on arbitrary input. The bytes are
// read both as UTF-16 code units and as 8-bit characters.
#include "Core/Utility/Color.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void CheckText(const WideString& text)
{
    Guid guid(1, 2, 3, 4);
    if (guid.Parse(text)) {
        // A parsed identifier writes a text that parses back to it.
        Guid again;
        if (!again.Parse(guid.ToString()) || again != guid)
            __builtin_trap();
    } else if (guid != Guid(1, 2, 3, 4)) {
        __builtin_trap(); // a refused text changed the identifier
    }
    guid.Parse(text.GetText());

    Color color(0.5f, 0.5f, 0.5f, 0.5f);
    color.FromString(text);
    for (float component : {color.GetR(), color.GetG(), color.GetB(), color.GetA()})
        if (!(component >= 0.0f && component <= 1.0f))
            __builtin_trap();
    (void)color.ToString();

    Vector3 vector(1, 2, 3);
    const int32_t read = vector.FromString(text);
    if (read < 0 || read > 3)
        __builtin_trap();
    (void)vector.ToString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    std::vector<char16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    CheckText(WideString(units.data(), static_cast<int32_t>(units.size())));
    CheckText(WideString(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)));
    return 0;
}
