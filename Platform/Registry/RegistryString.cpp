/*
 * Reads one string value through a buffer of fixed size and cuts it at its first zero byte.
 */
#include "Platform/Registry/RegistryString.h"

#include <cstring>
#include <vector>

bool ReadRegistryString(HKEY root, const char* keyPath, const char* valueName, uint32_t bufferBytes,
                        std::string& text)
{
    text.clear();
    HKEY key{};
    if (bufferBytes == 0 || RegOpenKeyEx(root, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    std::vector<char> buffer(bufferBytes);
    uint32_t type = REG_NONE;
    uint32_t size = bufferBytes;
    const LSTATUS result = RegQueryValueEx(key, valueName, &type, reinterpret_cast<uint8_t*>(buffer.data()), &size);
    // Closed before the result is judged, so the early returns below leave no key open.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return false;
    const size_t length = strnlen(buffer.data(), size);
    // Refuses text that fills the buffer without a zero: with 4 bytes, "abc" and its zero pass
    // with length 3, while "abcd" gives 4 and fails.
    if (length >= bufferBytes)
        return false;
    text.assign(buffer.data(), length);
    return true;
}
