/*
 * Turns the description of a class into HKEY_CLASSES_ROOT values, writes or removes them, and
 * reads the server path back. Registering and unregistering both check the ProgIDs before the
 * store is touched. The list of values is built without any store access, so a caller can also
 * compare it with what the store holds. The writes are not grouped here: when one is refused, the
 * earlier ones stay unless the caller runs the whole call inside InClassesRootTransaction.
 */
#include "Platform/Com/ClassRegistration.h"

#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Registry/Registry.h"

#include <optional>
#include <strings.h>

namespace {

// Both names are optional, so an empty one passes. A non-empty one is joined into key paths and,
// on removal, names a whole tree to delete, so it must be a single key name.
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

void AddProgId(std::vector<ClassesRootEntry>& entries, const std::string& progId, const std::string& description,
               const std::string& clsidText)
{
    entries.push_back({progId, "", description});
    entries.push_back({progId + "\\CLSID", "", clsidText});
}

// Removes a ProgID key only while it still names this class.
bool DeleteProgIdOfClass(const std::string& progId, const std::string& clsidText)
{
    // An absent ProgID counts as removed; without this test an empty key path could reach
    // DeleteClassesRootTree.
    if (progId.empty())
        return true;
    const std::optional<std::string> named = GetClassesRootText(progId + "\\CLSID", "");
    // GUID text may be stored with hex digits in either case, so case is ignored. A key without a
    // CLSID text is not known to be ours and stays.
    if (!named || strcasecmp(named->c_str(), clsidText.c_str()) != 0)
        return true;
    return DeleteClassesRootTree(progId);
}

}  // namespace

bool IsProgIdName(const std::string& name)
{
    // A zero inside the name would cut the path short at c_str(), and "CLSID" in any case is the
    // key that holds the class keys themselves.
    return !name.empty() && name.size() <= REGISTRY_MAX_KEY_NAME && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos && strcasecmp(name.c_str(), "CLSID") != 0;
}

HRESULT RegisterClassServer(const ClassRegistration& registration, const std::string& serverPath)
{
    // CoGetClassObject loads only a path that starts with '/', so any other is refused before it
    // is stored.
    if (serverPath.empty() || serverPath.front() != '/' || serverPath.find('\0') != std::string::npos ||
        !ProgIdsValid(registration))
        return E_INVALIDARG;
    return SetClassesRootTexts(ClassServerEntries(registration, serverPath)) ? S_OK : SELFREG_E_CLASS;
}

std::vector<ClassesRootEntry> ClassServerEntries(const ClassRegistration& registration, const std::string& serverPath)
{
    const std::string clsidText = GuidText(registration.clsid);
    const std::string classKey = ClassKey(registration.clsid);
    const std::string& progId = registration.progId;
    const std::string& independent = registration.versionIndependentProgId;
    std::vector<ClassesRootEntry> entries{
        {classKey, "", registration.description},
        {classKey + "\\InprocServer32", "", serverPath},
        {classKey + "\\InprocServer32", "ThreadingModel", registration.threadingModel},
    };
    if (!progId.empty()) {
        entries.push_back({classKey + "\\ProgID", "", progId});
        AddProgId(entries, progId, registration.description, clsidText);
    }
    if (!independent.empty()) {
        entries.push_back({classKey + "\\VersionIndependentProgID", "", independent});
        AddProgId(entries, independent, registration.description, clsidText);
        // CurVer links the two names, so it needs both. With both set the list has 3 + 3 + 4 = 10
        // entries; with neither it has 3.
        if (!progId.empty())
            entries.push_back({independent + "\\CurVer", "", progId});
    }
    return entries;
}

HRESULT UnregisterClassServer(const ClassRegistration& registration)
{
    if (!ProgIdsValid(registration))
        return E_INVALIDARG;
    const std::string clsidText = GuidText(registration.clsid);
    // The && stops at the first refusal and the class key goes last, so it survives when a ProgID
    // key cannot be deleted. Calling again is possible, since keys already gone count as removed.
    const bool removed = DeleteProgIdOfClass(registration.progId, clsidText) &&
                         DeleteProgIdOfClass(registration.versionIndependentProgId, clsidText) &&
                         DeleteClassesRootTree(ClassKey(registration.clsid));
    return removed ? S_OK : SELFREG_E_CLASS;
}

std::string RegisteredServerPath(const Guid& clsid)
{
    return GetClassesRootText(ClassKey(clsid) + "\\InprocServer32", "").value_or("");
}
