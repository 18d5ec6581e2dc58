/*
 * Reads and writes text and 32-bit numbers in the registry. The Reg functions take a root and a
 * key path; the Pref functions call them with the preferences key of the current user. Results are
 * plain booleans, so a missing key, a wrong type and a failed call look alike to the caller. The
 * Reg readers reset their output before anything can fail, and the setters create a missing key.
 */
#include "Client/Support/Preferences.h"

#include "Platform/Registry/RegistryString.h"
#include "Platform/Registry/ScopedRegistryKey.h"
#include "Client/Support/PreferenceNames.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

bool RegGetString(const char* keyPath, const char* valueName, NarrowString& out, HKEY root)
{
    out.Empty();
    std::string text;
    if (!ReadRegistryString(root, keyPath, valueName, kRegistryStringBuffer, text))
        return false;
    out = text.c_str();
    return true;
}

bool RegSetString(const char* keyPath, const char* valueName, const char* text, HKEY root)
{
    ScopedRegistryKey key;
    if (!key.Create(root, keyPath))
        return false;
    const char* value = text ? text : "";
    // The stored size includes the terminating NUL, as REG_SZ data should: "abc" takes 4 bytes.
    // The registry call takes a 32-bit size, hence the limit below.
    const size_t size = std::strlen(value) + 1;
    if (size > UINT32_MAX)
        return false;
    return RegSetValueEx(key.Get(), valueName, REG_SZ, reinterpret_cast<const uint8_t*>(value),
                         static_cast<uint32_t>(size))
        == ERROR_SUCCESS;
}

bool RegGetDword(const char* keyPath, const char* valueName, uint32_t& out, HKEY root)
{
    out = 0;
    ScopedRegistryKey key;
    if (!key.Open(root, keyPath, KEY_QUERY_VALUE))
        return false;
    uint8_t bytes[4] = {};
    uint32_t type = REG_NONE;
    uint32_t size = sizeof(bytes);
    // The query can succeed for a value of another type or with fewer bytes, so type and size are
    // both tested before the bytes are used.
    if (RegQueryValueEx(key.Get(), valueName, &type, bytes, &size) != ERROR_SUCCESS || type != REG_DWORD
        || size != sizeof(bytes))
        return false;
    // Put together low byte first, the order RegSetDword writes, whatever the machine's own byte
    // order: 07 00 00 00 reads as 7.
    out = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

bool RegSetDword(const char* keyPath, const char* valueName, uint32_t value, HKEY root)
{
    ScopedRegistryKey key;
    if (!key.Create(root, keyPath))
        return false;
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return RegSetValueEx(key.Get(), valueName, REG_DWORD, bytes, sizeof(bytes)) == ERROR_SUCCESS;
}

bool PrefGetString(const char* valueName, NarrowString& out)
{
    return RegGetString(kPreferencesKey, valueName, out, HKEY_CURRENT_USER);
}

bool PrefSetString(const char* valueName, const char* text)
{
    return RegSetString(kPreferencesKey, valueName, text, HKEY_CURRENT_USER);
}

bool PrefGetDword(const char* valueName, uint32_t& out)
{
    return RegGetDword(kPreferencesKey, valueName, out, HKEY_CURRENT_USER);
}

bool PrefGetScriptDebugger(uint32_t& out)
{
    // An environment variable of exactly "1" overrides the stored preference without changing it.
    // Other values, "0" included, fall through to the registry.
    const char* forThisRun = std::getenv(kScriptDebuggerForThisRun);
    if (forThisRun && std::string_view(forThisRun) == "1") {
        out = 1;
        return true;
    }
    return PrefGetDword(kPrefEnableScriptDebugger, out);
}

bool PrefSetDword(const char* valueName, uint32_t value)
{
    return RegSetDword(kPreferencesKey, valueName, value, HKEY_CURRENT_USER);
}

bool PrefDelete(const char* valueName)
{
    ScopedRegistryKey key;
    // Opened rather than created, so a delete never brings the key into being; a missing key or
    // value gives false.
    return key.Open(HKEY_CURRENT_USER, kPreferencesKey, KEY_READ | KEY_WRITE)
        && RegDeleteValue(key.Get(), valueName) == ERROR_SUCCESS;
}
