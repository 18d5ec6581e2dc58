/*
 * Calls a registration entry point inside a server library and passes its result on.
 * RegisterServer and UnregisterServer differ only in the entry name and in the result for a file
 * that is no server; CallServerEntry does the rest. The version information is read before
 * loading, so no code of an undeclared file runs.
 */
#include "Client/Support/SelfRegistration.h"

#include "Platform/Com/ComResults.h"
#include "Platform/Com/ServerLibrary.h"
#include "Platform/Version/FileVersionInfo.h"

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

using ServerEntry = HRESULT (*)();

HRESULT CallServerEntry(const char* path, const char* entryName, HRESULT whenNotAServer)
{
    if (!path || path[0] != '/')
        return E_INVALIDARG;
    if (!HasSelfRegisterFlag(path))
        return whenNotAServer;
    // The library stays mapped once loaded (see ServerLibrary.h).
    void* module = LoadServerLibrary(path);
    if (!module)
        return HResultFromSystemError(kErrorModuleNotFound);
    const auto entry = reinterpret_cast<ServerEntry>(ServerLibraryEntry(module, entryName));
    const HRESULT result = entry ? entry() : whenNotAServer;
    // Gives back the reference taken by this call, whether or not the entry was found.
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
    // The memcpy below reads four bytes, two 16-bit numbers, so a shorter value is refused. Only
    // the first language and code page pair is used.
    if (!VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) || length < 4)
        return false;
    uint16_t translation[2];
    std::memcpy(translation, value, sizeof translation);
    const std::string query = StringFileInfoPath(translation[0], translation[1], "OLESelfRegister");
    // The string's presence decides; its text is not looked at.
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
