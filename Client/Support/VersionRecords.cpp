/*
 * Reads and writes version records under two keys of HKEY_LOCAL_MACHINE: a key's default value
 * (empty name) holds the client version, and the named values hold component versions. Reading
 * enumerates the named values; storing compares each offered component version with the stored one
 * and writes it only when it is higher. StoreLatestVersions does not look at the results of its
 * writes and returns 1 either way.
 */
#include "Client/Support/VersionRecords.h"

#include "Client/Support/Preferences.h"
#include "Client/Support/VersionFile.h"

#include "Platform/Registry/Registry.h"

#include <cstring>

namespace {

// A value of LatestVersion at the index, when it is a named string that fits.
bool ReadComponentValue(HKEY key, uint32_t index, std::string& name, std::string& text)
{
    char nameBuffer[kRegistryStringBuffer];
    char data[kRegistryStringBuffer];
    uint32_t nameLength = sizeof nameBuffer;
    uint32_t type = REG_NONE;
    uint32_t dataSize = sizeof data;
    // An empty name is the default value, which ReadLatestVersions fetches separately, so it is
    // turned down here.
    if (RegEnumValue(key, index, nameBuffer, &nameLength, &type, reinterpret_cast<uint8_t*>(data), &dataSize) !=
            ERROR_SUCCESS ||
        nameLength == 0 || nameLength >= sizeof nameBuffer || type != REG_SZ || dataSize > sizeof data)
        return false;
    name.assign(nameBuffer, nameLength);
    // Registry string data may lack its terminating zero, so the scan stops at dataSize at the
    // latest.
    text.assign(data, strnlen(data, dataSize));
    return true;
}

}  // namespace

bool GetCurrentVersion(NarrowString& version)
{
    return RegGetString(kCurrentVersionKey, "", version, HKEY_LOCAL_MACHINE);
}

bool SetCurrentVersion(const char* version)
{
    return RegSetString(kCurrentVersionKey, "", version, HKEY_LOCAL_MACHINE);
}

int32_t ReadLatestVersions(NarrowString& latest, std::map<std::string, std::string>& components)
{
    RegGetString(kLatestVersionKey, "", latest, HKEY_LOCAL_MACHINE);
    HKEY key{};
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kLatestVersionKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    uint32_t count = 0;
    bool added = false;
    if (RegQueryInfoKey(key, nullptr, nullptr, &count, nullptr, nullptr) == ERROR_SUCCESS) {
        for (uint32_t index = 0; index < count; ++index) {
            std::string name;
            std::string text;
            if (ReadComponentValue(key, index, name, text)) {
                components[name] = text;
                added = true;
            }
        }
    }
    RegCloseKey(key);
    // A key holding only the default value gives 0, even though latest may be filled.
    return added ? 1 : 0;
}

int32_t StoreLatestVersions(const VersionNumber& installVersion, const std::vector<OfferedComponent>& components)
{
    RegSetString(kLatestVersionKey, "", installVersion.ToString().GetText(), HKEY_LOCAL_MACHINE);
    for (const OfferedComponent& component : components) {
        if (component.name.IsEmpty())
            continue;
        NarrowString storedText;
        RegGetString(kLatestVersionKey, component.name.GetText(), storedText, HKEY_LOCAL_MACHINE);
        VersionNumber stored;
        stored.Parse(storedText.GetText());
        if (stored < component.version)
            RegSetString(kLatestVersionKey, component.name.GetText(), component.version.ToString().GetText(),
                         HKEY_LOCAL_MACHINE);
    }
    return 1;
}

int32_t StoreLatestVersions(const VersionFile& file)
{
    std::vector<OfferedComponent> components;
    for (const auto& [name, record] : file.GetComponents())
        components.push_back({NarrowString(name.c_str()), record.version});
    return StoreLatestVersions(file.GetInstallVersion(), components);
}
