#include "_Win32/Shared/SelfRegistration.h"

#include "Platform/Com/ComResults.h"
#include "Platform/Version/FileVersionInfo.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

namespace {

using ServerEntry = HRESULT (*)();

// The entry point of the module itself, not one a library it depends on
// happens to export under the same name.
ServerEntry OwnEntryPoint(void* module, const char* name)
{
    void* symbol = dlsym(module, name);
    if (!symbol)
        return nullptr;
    link_map* moduleMap = nullptr;
    link_map* symbolMap = nullptr;
    Dl_info info{};
    if (dlinfo(module, RTLD_DI_LINKMAP, &moduleMap) != 0 ||
        dladdr1(symbol, &info, reinterpret_cast<void**>(&symbolMap), RTLD_DL_LINKMAP) == 0 ||
        moduleMap != symbolMap)
        return nullptr;
    return reinterpret_cast<ServerEntry>(symbol);
}

HRESULT CallServerEntry(const char* path, const char* entryName, HRESULT whenNotAServer)
{
    if (!path || path[0] != '/')
        return E_INVALIDARG;
    if (!HasSelfRegisterFlag(path))
        return whenNotAServer;
    // A server keeps process-wide state of its own (its registry connections,
    // the GL display, the script engine) that an unload would strand, so it
    // stays mapped once loaded.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module)
        return HResultFromSystemError(kErrorModuleNotFound);
    const ServerEntry entry = OwnEntryPoint(module, entryName);
    const HRESULT result = entry ? entry() : whenNotAServer;
    dlclose(module);
    return result;
}

}  // namespace

bool HasSelfRegisterFlag(const char* path)
{
    const uint32_t size = GetFileVersionInfoSize(path);
    if (size == 0)
        return false;
    std::vector<uint8_t> block(size);
    if (!GetFileVersionInfo(path, size, block.data()))
        return false;
    const void* value = nullptr;
    uint32_t length = 0;
    if (!VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) || length < 4)
        return false;
    uint16_t translation[2];
    std::memcpy(translation, value, sizeof translation);
    const std::string query = StringFileInfoPath(translation[0], translation[1], "OLESelfRegister");
    return VerQueryValue(block.data(), query.c_str(), &value, &length);
}

HRESULT RegisterServer(const char* path)
{
    return CallServerEntry(path, "DllRegisterServer", E_FAIL);
}

HRESULT UnregisterServer(const char* path)
{
    return CallServerEntry(path, "DllUnregisterServer", S_OK);
}
