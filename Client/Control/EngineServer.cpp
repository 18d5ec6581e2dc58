// The engine library's entry points as an in-process server: the control's
// class factory, its registration and whether the library is still in use.
#include "Common/Code/QVLog.h"
#include "Platform/Com/ClassFactory.h"
#include "Platform/Com/ComResults.h"
#include "Client/Control/ControlRegistration.h"
#include "Client/Control/LibraryDirectory.h"
#include "Client/Control/TuvikClientIds.h"
#include "Client/Control/TuvikClientObject.h"

namespace {

const ServerClass kClasses[] = {{&CLSID_TuvikClient2, &CreateComObject<TuvikClientObject>}};

// The log is there from the library's load (TUVIK_LOG names where it goes)
// until its unload.
struct LibraryLog {
    LibraryLog() { CreateQVLog2Interface(); }
    ~LibraryLog() { ReleaseQVLog2Interface(); }
};
const LibraryLog kLibraryLog;

} // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(const Guid& clsid, const Guid& iid, void** object)
{
    return ServerGetClassObject(kClasses, clsid, iid, object);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return ServerModuleCanUnloadNow();
}

__attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    const std::string path = ControlLibraryPath();
    if (path.empty())
        return E_FAIL;
    return RegisterControl(path);
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return UnregisterControl();
}
}
