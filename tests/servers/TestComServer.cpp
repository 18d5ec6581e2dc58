// The in-process server of the COM layer's tests: the test counter class,
// created through its class factory, registered with its ProgIDs and type
// library keys.
#include "Platform/Com/ClassFactory.h"
#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/TypeLibraryRegistration.h"
#include "Platform/System/SystemPaths.h"
#include "tests/support/TestCounter.h"

#define TEST_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const ServerClass kClasses[] = {{&CLSID_TestCounter, TestCounter::Create}};

ClassRegistration CounterRegistration()
{
    ClassRegistration registration;
    registration.clsid = CLSID_TestCounter;
    registration.description = "Tuvik Test Counter";
    registration.progId = "Tuvik.TestCounter.1";
    registration.versionIndependentProgId = "Tuvik.TestCounter";
    return registration;
}

std::string OwnPath()
{
    return ModuleFilePath(reinterpret_cast<const void*>(&CounterRegistration));
}

}  // namespace

TEST_SERVER_EXPORT HRESULT DllGetClassObject(const Guid& clsid, const Guid& iid, void** object)
{
    return ServerGetClassObject(kClasses, clsid, iid, object);
}

TEST_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return ServerModuleCanUnloadNow();
}

TEST_SERVER_EXPORT HRESULT DllRegisterServer()
{
    const HRESULT registered = RegisterClassServer(CounterRegistration(), OwnPath());
    return FAILED(registered) ? registered : RegisterTypeLibrary(kTestCounterLibrary, OwnPath());
}

TEST_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    const HRESULT library = UnregisterTypeLibrary(kTestCounterLibrary);
    const HRESULT removed = UnregisterClassServer(CounterRegistration());
    return FAILED(removed) ? removed : library;
}

// The number of counters alive in this library.
TEST_SERVER_EXPORT int TestComServerLiveCounters()
{
    return TestCounter::LiveCount();
}
