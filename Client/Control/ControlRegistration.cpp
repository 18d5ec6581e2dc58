#include "Client/Control/ControlRegistration.h"

#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Client/Control/TuvikClientIds.h"
#include "Client/Control/TuvikClientTables.h"

#include <utility>
#include <vector>

namespace {

constexpr const char* kControlName = "Tuvik Client ActiveX Control";
// The component categories of controls safe for scripting and for
// initialisation.
constexpr const char* kCategorySafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
constexpr const char* kCategorySafeForInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";
constexpr const char* kMediaFileType = "Tuvik.MediaFile";

ClassRegistration ControlClass()
{
    ClassRegistration registration;
    registration.clsid = CLSID_TuvikClient2;
    registration.description = kControlName;
    registration.progId = kTuvikClientProgId;
    registration.versionIndependentProgId = kTuvikClientIndependentProgId;
    return registration;
}

std::string ClassKey()
{
    return "CLSID\\" + GuidText(CLSID_TuvikClient2);
}

struct KeyText {
    std::string key;
    const char* valueName;
    std::string text;
};

std::vector<KeyText> ControlKeys(const std::string& serverPath)
{
    const std::string classKey = ClassKey();
    const std::string categories = classKey + "\\Implemented Categories\\";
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
        {".qx", "", kMediaFileType},
        {kMediaFileType, "", "Tuvik Media File"},
        {std::string(kMediaFileType) + "\\DefaultIcon", "", serverPath + ",-102"},
    };
}

} // namespace

HRESULT RegisterControl(const std::string& serverPath)
{
    // The class key is written anew, without what an older version left.
    DeleteClassesRootTree(ClassKey());
    HRESULT result = RegisterClassServer(ControlClass(), serverPath);
    if (result < 0)
        return result;
    for (const KeyText& entry : ControlKeys(serverPath))
        if (!SetClassesRootText(entry.key, entry.valueName, entry.text))
            return SELFREG_E_CLASS;
    return RegisterTypeLibrary(kTuvikClientTypeLibrary, serverPath);
}

HRESULT UnregisterControl()
{
    HRESULT result = UnregisterClassServer(ControlClass());
    // The category's own key stays: other controls of the system may be in it.
    if (!DeleteClassesRootTree(".qx") || !DeleteClassesRootTree(kMediaFileType))
        result = SELFREG_E_CLASS;
    const HRESULT library = UnregisterTypeLibrary(kTuvikClientTypeLibrary);
    return result < 0 ? result : library;
}
