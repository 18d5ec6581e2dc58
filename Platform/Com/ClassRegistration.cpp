#include "Platform/Com/ClassRegistration.h"

#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/ScopedRegistryKey.h"

#include <algorithm>
#include <optional>
#include <strings.h>
#include <vector>

namespace {

// The longest text read back from a registration.
constexpr uint32_t kMaxTextBytes = 64 * 1024;

bool SetText(const std::string& keyPath, const char* valueName, const std::string& text)
{
    ScopedRegistryKey key;
    return key.Create(HKEY_CLASSES_ROOT, keyPath.c_str()) &&
           RegSetValueEx(key.Get(), valueName, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                         static_cast<uint32_t>(text.size() + 1)) == ERROR_SUCCESS;
}

std::optional<std::string> GetText(const std::string& keyPath, const char* valueName)
{
    ScopedRegistryKey key;
    uint32_t type = REG_NONE;
    uint32_t size = 0;
    if (!key.Open(HKEY_CLASSES_ROOT, keyPath.c_str(), KEY_QUERY_VALUE) ||
        RegQueryValueEx(key.Get(), valueName, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size > kMaxTextBytes)
        return std::nullopt;
    std::vector<uint8_t> data(size);
    if (size != 0 && RegQueryValueEx(key.Get(), valueName, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string text(data.begin(), data.begin() + std::min<size_t>(size, data.size()));
    // The text ends at its first zero, stored or not.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

// A ProgID is one key name: no separator, not empty, not "CLSID".
bool IsProgIdName(const std::string& name)
{
    return !name.empty() && name.size() <= REGISTRY_MAX_KEY_NAME && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos && strcasecmp(name.c_str(), "CLSID") != 0;
}

bool ProgIdsValid(const ClassRegistration& registration)
{
    for (const std::string* name : {&registration.progId, &registration.versionIndependentProgId})
        if (!name->empty() && !IsProgIdName(*name))
            return false;
    return true;
}

std::string ClassKey(const Guid& clsid)
{
    return "CLSID\\" + GuidText(clsid);
}

bool RegisterProgId(const std::string& progId, const std::string& description, const std::string& clsidText)
{
    return SetText(progId, "", description) && SetText(progId + "\\CLSID", "", clsidText);
}

bool WriteRegistration(const ClassRegistration& registration, const std::string& serverPath)
{
    const std::string clsidText = GuidText(registration.clsid);
    const std::string classKey = ClassKey(registration.clsid);
    const std::string& progId = registration.progId;
    const std::string& independent = registration.versionIndependentProgId;
    if (!SetText(classKey, "", registration.description) ||
        !SetText(classKey + "\\InprocServer32", "", serverPath) ||
        !SetText(classKey + "\\InprocServer32", "ThreadingModel", registration.threadingModel))
        return false;
    if (!progId.empty() &&
        (!SetText(classKey + "\\ProgID", "", progId) || !RegisterProgId(progId, registration.description, clsidText)))
        return false;
    if (!independent.empty() && (!SetText(classKey + "\\VersionIndependentProgID", "", independent) ||
                                 !RegisterProgId(independent, registration.description, clsidText) ||
                                 (!progId.empty() && !SetText(independent + "\\CurVer", "", progId))))
        return false;
    return true;
}

bool DeleteTree(const std::string& keyPath)
{
    const LSTATUS status = RegDeleteTree(HKEY_CLASSES_ROOT, keyPath.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// Removes a ProgID key only while it still names this class.
bool DeleteProgIdOfClass(const std::string& progId, const std::string& clsidText)
{
    if (progId.empty())
        return true;
    const std::optional<std::string> named = GetText(progId + "\\CLSID", "");
    if (!named || strcasecmp(named->c_str(), clsidText.c_str()) != 0)
        return true;
    return DeleteTree(progId);
}

}  // namespace

HRESULT RegisterClassServer(const ClassRegistration& registration, const std::string& serverPath)
{
    if (serverPath.empty() || serverPath.front() != '/' || serverPath.find('\0') != std::string::npos ||
        !ProgIdsValid(registration))
        return E_INVALIDARG;
    return WriteRegistration(registration, serverPath) ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterClassServer(const ClassRegistration& registration)
{
    if (!ProgIdsValid(registration))
        return E_INVALIDARG;
    const std::string clsidText = GuidText(registration.clsid);
    const bool removed = DeleteProgIdOfClass(registration.progId, clsidText) &&
                         DeleteProgIdOfClass(registration.versionIndependentProgId, clsidText) &&
                         DeleteTree(ClassKey(registration.clsid));
    return removed ? S_OK : SELFREG_E_CLASS;
}

std::string RegisteredServerPath(const Guid& clsid)
{
    return GetText(ClassKey(clsid) + "\\InprocServer32", "").value_or("");
}
