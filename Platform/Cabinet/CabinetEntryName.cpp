/*
 * Checks byte by byte whether a stored entry name can stand as one file name in a folder, and
 * makes the key on which names differing only in ASCII case meet.
 */
#include "Platform/Cabinet/CabinetEntryName.h"

#include "Platform/Cabinet/CabinetLimits.h"

bool IsPlainCabinetEntryName(std::string_view name)
{
    if (name.empty() || name.size() > kCabinetEntryNameCap || name == "." || name.find("..") != std::string_view::npos)
        return false;
    for (const char character : name) {
        // Unsigned, because a negative char would make bytes from 0x80 up compare as control
        // characters.
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F || character == '/' || character == '\\' || character == ':')
            return false;
    }
    return true;
}

std::string UpperCaseCabinetName(std::string_view name)
{
    std::string key(name);
    for (char& character : key)
        if (character >= 'a' && character <= 'z')
            character = static_cast<char>(character - 'a' + 'A');
    return key;
}
