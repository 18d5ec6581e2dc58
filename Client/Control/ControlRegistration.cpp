#include "Client/Control/ControlRegistration.h"

#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/ComResults.h"
#include "Client/Control/ControlRegistrationKeys.h"
#include "Client/Control/TuvikClientTables.h"

// Both are one transaction: a process that ends half-way leaves the store
// as it was, and another process never sees half a registration.
HRESULT RegisterControl(const std::string& serverPath)
{
    return InClassesRootTransaction([&serverPath] {
        // The class key is written anew, without what an older version left.
        if (!DeleteClassesRootTree(ControlClassKey()))
            return SELFREG_E_CLASS;
        if (const HRESULT result = RegisterClassServer(ControlClassRegistration(), serverPath); result < 0)
            return result;
        if (!SetClassesRootTexts(ControlMarkEntries(serverPath)))
            return SELFREG_E_CLASS;
        return RegisterTypeLibrary(kTuvikClientTypeLibrary, serverPath);
    });
}

HRESULT UnregisterControl()
{
    return InClassesRootTransaction([] {
        HRESULT result = UnregisterClassServer(ControlClassRegistration());
        // The category's own key stays: other controls of the system may be in it.
        if (!DeleteClassesRootTree(".qx") || !DeleteClassesRootTree(kControlMediaFileType))
            result = SELFREG_E_CLASS;
        const HRESULT library = UnregisterTypeLibrary(kTuvikClientTypeLibrary);
        return result < 0 ? result : library;
    });
}
