/*
 * Turns the fixed version record of a module into dotted text; the text is cleared before the
 * first query, so a failure at a later step leaves it empty.
 */
#include "Client/Support/FileVersionText.h"

#include "Platform/Version/FileVersionInfo.h"

#include <cstring>
#include <vector>

bool GetFileVersionText(const char* path, NarrowString& text)
{
    text.Empty();
    const uint32_t size = GetFileVersionInfoSize(path);
    if (size == 0)
        return false;
    std::vector<uint8_t> block(size);
    const void* value = nullptr;
    uint32_t length = 0;
    if (!GetFileVersionInfo(path, size, block.data()) || !VerQueryValue(block.data(), "\\", &value, &length) ||
        length < sizeof(FixedFileInfo))
        return false;
    // Copied out rather than read through a cast, since the pointer into the byte block need not
    // be aligned for the structure.
    FixedFileInfo fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    // Each part whole: the parts are 32-bit, not 16-bit halves of a word.
    NarrowString::Format(text, "%u.%u.%u.%u", fixed.major, fixed.minor, fixed.release, fixed.build);
    return true;
}
