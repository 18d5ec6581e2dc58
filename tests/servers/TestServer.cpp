// A tiny in-process server for the self-registration tests, built in several
// kinds (TEST_SERVER_KIND): one that registers its class, one without the
// self-register flag that records it was loaded, one whose registration
// fails, and one without entry points.
#include "Common/Code/HResult.h"
#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ComResults.h"
#include "Platform/System/SystemPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#define TEST_SERVER_REGISTERING 1
#define TEST_SERVER_UNFLAGGED 2
#define TEST_SERVER_FAILING 3
#define TEST_SERVER_BARE 4

#define TEST_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

[[maybe_unused]] ClassRegistration TestClass()
{
    ClassRegistration registration;
    registration.clsid = Guid(0x1A2B3C4D, 0x5E6F7081, 0x92A3B4C5, 0xD6E7F809);
    registration.description = "Tuvik Test Server";
    registration.progId = "Tuvik.TestServer.1";
    registration.versionIndependentProgId = "Tuvik.TestServer";
    return registration;
}

#if TEST_SERVER_KIND == TEST_SERVER_UNFLAGGED
// Leaves a mark beside the store when the library is loaded at all.
__attribute__((constructor)) void MarkLoaded()
{
    const char* root = std::getenv("TUVIK_ROOT");
    if (!root)
        return;
    const std::string path = std::string(root) + "/unflagged-server-loaded";
    if (FILE* file = std::fopen(path.c_str(), "w"))
        std::fclose(file);
}
#endif

}  // namespace

#if TEST_SERVER_KIND != TEST_SERVER_BARE
TEST_SERVER_EXPORT HRESULT DllRegisterServer()
{
#if TEST_SERVER_KIND == TEST_SERVER_FAILING
    return SELFREG_E_CLASS;
#else
    return RegisterClassServer(TestClass(), ModuleFilePath(reinterpret_cast<const void*>(&DllRegisterServer)));
#endif
}

TEST_SERVER_EXPORT HRESULT DllUnregisterServer()
{
#if TEST_SERVER_KIND == TEST_SERVER_FAILING
    return E_ACCESSDENIED;
#else
    return UnregisterClassServer(TestClass());
#endif
}
#endif

// Something to export for the bare kind, which has no entry points.
TEST_SERVER_EXPORT int TuvikTestServerKind()
{
    return TEST_SERVER_KIND;
}
