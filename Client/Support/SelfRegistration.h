#pragma once
// Registration of the servers the installer installs: only a file whose
// version information declares it self-registering ("OLESelfRegister") is
// loaded, by its absolute path, and its own DllRegisterServer or
// DllUnregisterServer does the work. The process's working directory is
// never changed: a server finds the libraries beside it through its own
// run path. A server once loaded stays loaded for the rest of the process
// (its process-wide state cannot be torn down cleanly): calls for the same
// path reach the module first loaded from it.
#include "Common/Code/HResult.h"

// The file (UTF-8 path) declares itself self-registering.
bool HasSelfRegisterFlag(const char* path);

// DllRegisterServer's result; E_FAIL when the file is not self-registering
// or has no such entry point (it is then not loaded, or unloaded at once);
// E_INVALIDARG for a path that is not absolute; a system-error result
// (failure bit set) when the file cannot be loaded.
HRESULT RegisterServer(const char* path);
// The same with DllUnregisterServer, except that a file that is not
// self-registering or has no entry point gives S_OK: nothing to undo.
HRESULT UnregisterServer(const char* path);
