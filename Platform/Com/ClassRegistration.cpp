#include "Platform/Com/ClassRegistration.h"

#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Registry/Registry.h"

#include <optional>
#include <strings.h>

namespace {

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
    return SetClassesRootText(progId, "", description) && SetClassesRootText(progId + "\\CLSID", "", clsidText);
}

bool WriteRegistration(const ClassRegistration& registration, const std::string& serverPath)
{
    const std::string clsidText = GuidText(registration.clsid);
    const std::string classKey = ClassKey(registration.clsid);
    const std::string& progId = registration.progId;
    const std::string& independent = registration.versionIndependentProgId;
    if (!SetClassesRootText(classKey, "", registration.description) ||
        !SetClassesRootText(classKey + "\\InprocServer32", "", serverPath) ||
        !SetClassesRootText(classKey + "\\InprocServer32", "ThreadingModel", registration.threadingModel))
        return false;
    if (!progId.empty() &&
        (!SetClassesRootText(classKey + "\\ProgID", "", progId) || !RegisterProgId(progId, registration.description, clsidText)))
        return false;
    if (!independent.empty() && (!SetClassesRootText(classKey + "\\VersionIndependentProgID", "", independent) ||
                                 !RegisterProgId(independent, registration.description, clsidText) ||
                                 (!progId.empty() && !SetClassesRootText(independent + "\\CurVer", "", progId))))
        return false;
    return true;
}

// Removes a ProgID key only while it still names this class.
bool DeleteProgIdOfClass(const std::string& progId, const std::string& clsidText)
{
    if (progId.empty())
        return true;
    const std::optional<std::string> named = GetClassesRootText(progId + "\\CLSID", "");
    if (!named || strcasecmp(named->c_str(), clsidText.c_str()) != 0)
        return true;
    return DeleteClassesRootTree(progId);
}

}  // namespace

bool IsProgIdName(const std::string& name)
{
    return !name.empty() && name.size() <= REGISTRY_MAX_KEY_NAME && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos && strcasecmp(name.c_str(), "CLSID") != 0;
}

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
                         DeleteClassesRootTree(ClassKey(registration.clsid));
    return removed ? S_OK : SELFREG_E_CLASS;
}

std::string RegisteredServerPath(const Guid& clsid)
{
    return GetClassesRootText(ClassKey(clsid) + "\\InprocServer32", "").value_or("");
}
