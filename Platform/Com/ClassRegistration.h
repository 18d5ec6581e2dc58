#pragma once
// Registration of an in-process server's class in the machine store
// (HKEY_CLASSES_ROOT), for a server's DllRegisterServer and
// DllUnregisterServer:
//   CLSID\{clsid}                          default: description
//   CLSID\{clsid}\InprocServer32           default: the server's absolute path;
//                                          ThreadingModel
//   CLSID\{clsid}\ProgID                   default: the ProgID
//   CLSID\{clsid}\VersionIndependentProgID default: the version-independent ProgID
//   <ProgID>\CLSID, <version-independent ProgID>\CLSID and \CurVer
#include "Common/Code/HResult.h"
#include "Core/Utility/Guid.h"
#include "Platform/Com/ClassesRootText.h"

#include <string>
#include <vector>

struct ClassRegistration {
    Guid clsid;
    std::string description;
    std::string progId;                     // "Vendor.Class.1"; may be empty
    std::string versionIndependentProgId;   // "Vendor.Class"; may be empty
    std::string threadingModel = "Apartment";
};

// A ProgID is one key name: not empty, no separator or zero, not "CLSID".
bool IsProgIdName(const std::string& name);

// S_OK; E_INVALIDARG for a server path that is not absolute or a ProgID
// that is not one key name; SELFREG_E_CLASS when the store refuses a write.
HRESULT RegisterClassServer(const ClassRegistration& registration, const std::string& serverPath);
// The values RegisterClassServer writes, in the order it writes them.
std::vector<ClassesRootEntry> ClassServerEntries(const ClassRegistration& registration, const std::string& serverPath);
// Removes the class key with everything under it, and each ProgID key that
// names this class (a ProgID since taken by another class is left alone).
// S_OK also when nothing was registered; SELFREG_E_CLASS when the store
// refuses.
HRESULT UnregisterClassServer(const ClassRegistration& registration);
// The registered server path of the class; empty when it has none.
std::string RegisteredServerPath(const Guid& clsid);
