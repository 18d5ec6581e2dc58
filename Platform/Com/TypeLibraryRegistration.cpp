/*
 * Writes and removes the registry keys that describe a type library and its interfaces. Both
 * directions build their paths with the same helpers, so removal finds what registration wrote.
 * Registration stops at the first refused write, while removal carries on past a failure and
 * reports it at the end.
 */
#include "Platform/Com/TypeLibraryRegistration.h"

#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Registry/Registry.h"

#include <cstdio>

namespace {

std::string LibraryKey(const TypeLibrary& library)
{
    return "TypeLib\\" + GuidText(*library.libid);
}

std::string VersionText(const TypeLibrary& library)
{
    return std::to_string(library.majorVersion) + "." + std::to_string(library.minorVersion);
}

// Hexadecimal without prefix or leading zeros: 1033 becomes "409". Eight digits and the terminator
// fit easily in the buffer.
std::string LocaleText(uint32_t locale)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", locale);
    return text;
}

std::string InterfaceKey(const DispatchInterface& table)
{
    return "Interface\\" + GuidText(*table.iid);
}

bool WriteLibrary(const TypeLibrary& library, const std::string& serverPath)
{
    const std::string versionKey = LibraryKey(library) + "\\" + VersionText(library);
    // Keeps the trailing slash: "/opt/app/server.so" gives "/opt/app/".
    const std::string directory = serverPath.substr(0, serverPath.rfind('/') + 1);
    if (!SetClassesRootText(versionKey, "", library.description ? library.description : "") ||
        !SetClassesRootText(versionKey + "\\FLAGS", "", "0") ||
        !SetClassesRootText(versionKey + "\\HELPDIR", "", directory) ||
        !SetClassesRootText(versionKey + "\\" + LocaleText(library.locale) + "\\linux", "", serverPath))
        return false;
    for (const DispatchInterface* table : library.interfaces) {
        const std::string key = InterfaceKey(*table);
        if (!SetClassesRootText(key, "", table->name ? table->name : "") ||
            !SetClassesRootText(key + "\\TypeLib", "", GuidText(*library.libid)) ||
            !SetClassesRootText(key + "\\TypeLib", "Version", VersionText(library)))
            return false;
    }
    return true;
}

}  // namespace

HRESULT RegisterTypeLibrary(const TypeLibrary& library, const std::string& serverPath)
{
    // The leading slash also guarantees that WriteLibrary finds a directory part. An embedded NUL
    // would end the path early for anything that reads it as a C string.
    if (serverPath.empty() || serverPath.front() != '/' || serverPath.find('\0') != std::string::npos)
        return E_INVALIDARG;
    return WriteLibrary(library, serverPath) ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterTypeLibrary(const TypeLibrary& library)
{
    // The version tree has to go first, because RegDeleteKey refuses a key that still has subkeys.
    // That refusal, ERROR_ACCESS_DENIED, is accepted below as the sign of another version.
    bool removed = DeleteClassesRootTree(LibraryKey(library) + "\\" + VersionText(library));
    // The library key goes with its last version; another version keeps it.
    const LSTATUS status = RegDeleteKey(HKEY_CLASSES_ROOT, LibraryKey(library).c_str());
    removed = removed && (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_ACCESS_DENIED);
    // The deletion stands to the left of &&, so it runs for each interface even after an earlier
    // failure.
    for (const DispatchInterface* table : library.interfaces)
        removed = DeleteClassesRootTree(InterfaceKey(*table)) && removed;
    return removed ? S_OK : SELFREG_E_CLASS;
}
