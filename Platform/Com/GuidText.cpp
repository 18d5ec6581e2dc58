#include "Platform/Com/GuidText.h"

#include "Common/Code/Utf8.h"

std::string GuidText(const Guid& guid)
{
    const WideString wide = guid.ToString();
    return Utf16ToUtf8Lossy(wide.View());
}

bool ParseGuidText(std::string_view text, Guid& guid)
{
    // The parser reads up to a zero: a zero inside would hide what follows.
    if (text.find('\0') != std::string_view::npos)
        return false;
    std::u16string wide;
    return TryUtf8ToUtf16(text, wide) && guid.Parse(wide.c_str());
}
