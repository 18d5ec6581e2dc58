/*
 * Gives scripts the host's name, cut to fit the caller's buffer.
 */
#include "Client/Control/HostEnvironment.h"

#include <algorithm>
#include <string_view>

void HostEnvironment::GetName(int32_t capacity, char16_t* buffer)
{
    constexpr std::u16string_view kName = u"ActiveX";
    if (!buffer || capacity <= 0)
        return;
    // Cut to the buffer, always terminated within it.
    const size_t length = std::min(kName.size(), static_cast<size_t>(capacity) - 1);
    // A capacity of 4 copies "Act" and leaves room for the terminator.
    std::copy_n(kName.data(), length, buffer);
    buffer[length] = u'\0';
}
