/*
 * Checks a path and converts it for system calls.
 */
#include "IO/NativePath.h"

#include "Common/Code/Utf8.h"

bool TryGetNativePath(const WideString& path, std::string& native)
{
    const std::u16string_view text(path.GetText(), static_cast<size_t>(path.GetLength()));
    // A zero inside would end the path early in calls that take C strings.
    if (text.empty() || text.find(u'\0') != std::u16string_view::npos)
        return false;
    return TryUtf16ToUtf8(text, native);
}
