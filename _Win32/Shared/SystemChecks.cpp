/*
 * Gives the operating system's name as a C string in the caller's buffer.
 */
#include "_Win32/Shared/SystemChecks.h"

#include "Platform/System/OperatingSystem.h"

#include <algorithm>
#include <cstring>
#include <string>

// The name is cut to size - 1 bytes to leave room for the null: a size of 4 keeps three
// characters. A null buffer or a size of 0 is skipped, and the result is still true.
bool GetWindowsVersionName(size_t size, char* buffer)
{
    const std::string name = OperatingSystemName();
    if (buffer && size > 0) {
        const size_t length = std::min(name.size(), size - 1);
        std::memcpy(buffer, name.data(), length);
        buffer[length] = '\0';
    }
    return true;
}
