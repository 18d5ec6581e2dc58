#pragma once
// The registry keys of a type library, written from the same tables that
// answer IDispatch (there is no binary type library):
//   TypeLib\{libid}\<major>.<minor>           default: the description
//   TypeLib\{libid}\<major>.<minor>\FLAGS     "0"
//   TypeLib\{libid}\<major>.<minor>\HELPDIR   the server's directory
//   TypeLib\{libid}\<major>.<minor>\<lcid hex>\linux  the server's path
//   Interface\{iid}                           default: the interface's name
//   Interface\{iid}\TypeLib                   default: {libid}; Version
#include "Common/Code/HResult.h"
#include "Platform/Com/DispatchTable.h"

#include <cstdint>
#include <span>
#include <string>

struct TypeLibrary {
    const Guid* libid;
    const char* name;          // "TUVIKCLIENTPROJECTLib2"
    const char* description;   // "Tuvik Client 2.0 Type Library"
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint32_t locale;
    std::span<const DispatchInterface* const> interfaces;
    std::span<const DispatchClass* const> classes;
};

// S_OK; E_INVALIDARG for a server path that is not absolute;
// SELFREG_E_CLASS when the store refuses a write.
HRESULT RegisterTypeLibrary(const TypeLibrary& library, const std::string& serverPath);
// Removes the library's version key (and the library key when no other
// version is left) and its interfaces' keys; S_OK also when nothing was
// registered.
HRESULT UnregisterTypeLibrary(const TypeLibrary& library);
