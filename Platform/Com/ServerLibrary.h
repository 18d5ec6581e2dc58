#pragma once
// Loading of an in-process server library by its absolute path, and its
// entry points. A server keeps process-wide state of its own (its registry
// connections, the GL display, the script engine) that an unload would
// strand, so a library once loaded stays loaded for the rest of the process.
#include "Common/Code/HResult.h"
#include "Core/Utility/Guid.h"

#include <string>

// The signatures of a server's exports.
using DllGetClassObjectFunction = HRESULT (*)(const Guid& clsid, const Guid& iid, void** object);
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();
using DllCanUnloadNowFunction = HRESULT (*)();

// The library at path (UTF-8, absolute); null when it cannot be loaded or
// the path is not absolute.
void* LoadServerLibrary(const char* path);
// Why this thread's last LoadServerLibrary gave null (the loader's own
// words); empty after one that loaded.
std::string LastServerLoadFailure();
// The library's own export of that name, not one a library it depends on
// happens to export under the same name; null when it has none.
void* ServerLibraryEntry(void* library, const char* name);
