/*
 * Keeps the control's class-root values as one list of data, so that what is written and what is
 * checked cannot drift apart. ControlClassKey gives the prefix for the class's entries in
 * ControlMarkEntries, and ControlClassRegistration carries the ids from which the class server's
 * own entries are made. MissingControlRegistrationValue joins both lists and looks for the first
 * entry the store lacks.
 */
#include "Client/Control/ControlRegistrationKeys.h"

#include "Platform/Com/GuidText.h"
#include "Client/Control/TuvikClientIds.h"

namespace {

constexpr const char* kControlName = "Tuvik Client ActiveX Control";
// The component categories of controls safe for scripting and for
// initialisation.
constexpr const char* kCategorySafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
constexpr const char* kCategorySafeForInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

} // namespace

ClassRegistration ControlClassRegistration()
{
    ClassRegistration registration;
    registration.clsid = CLSID_TuvikClient2;
    registration.description = kControlName;
    registration.progId = kTuvikClientProgId;
    registration.versionIndependentProgId = kTuvikClientIndependentProgId;
    return registration;
}

std::string ControlClassKey()
{
    return "CLSID\\" + GuidText(CLSID_TuvikClient2);
}

std::vector<ClassesRootEntry> ControlMarkEntries(const std::string& serverPath)
{
    const std::string classKey = ControlClassKey();
    const std::string categories = classKey + "\\Implemented Categories\\";
    // Each entry is key, value name and text. An empty name stands for the key's default value;
    // "409" is the only named value here.
    return {
        {classKey + "\\Programmable", "", ""},
        {classKey + "\\Control", "", ""},
        {classKey + "\\TypeLib", "", GuidText(LIBID_TUVIKCLIENTPROJECTLib2)},
        {classKey + "\\ToolboxBitmap32", "", serverPath + ", 101"},
        {classKey + "\\MiscStatus", "", "0"},
        {classKey + "\\MiscStatus\\1", "", "131473"},
        {classKey + "\\Version", "", "2.0"},
        {categories + GuidText(CATID_TuvikControls), "", ""},
        {categories + kCategorySafeForScripting, "", ""},
        {categories + kCategorySafeForInitializing, "", ""},
        {"Component Categories\\" + GuidText(CATID_TuvikControls), "409", "Tuvik"},
        {".qx", "", kControlMediaFileType},
        {kControlMediaFileType, "", "Tuvik Media File"},
        {std::string(kControlMediaFileType) + "\\DefaultIcon", "", serverPath + ",-102"},
    };
}

std::optional<std::string> MissingControlRegistrationValue()
{
    // The path comes from the store itself, so the entries that contain it are compared with the
    // library that is registered, not with one the caller expects.
    const std::string server = RegisteredServerPath(CLSID_TuvikClient2);
    std::vector<ClassesRootEntry> entries = ClassServerEntries(ControlClassRegistration(), server);
    const std::vector<ClassesRootEntry> marks = ControlMarkEntries(server);
    entries.insert(entries.end(), marks.begin(), marks.end());
    const std::optional<ClassesRootEntry> missing = FirstMissingClassesRootText(entries);
    if (!missing)
        return std::nullopt;
    // A missing ".qx" default value is reported as ".qx", the missing category text as "Component
    // Categories\{...} [409]".
    return missing->valueName.empty() ? missing->key : missing->key + " [" + missing->valueName + "]";
}
