#pragma once
// Creation of objects by class identifier or ProgID through the registry
// store: HKEY_CLASSES_ROOT\<ProgID>\CLSID names the class, and
// CLSID\{clsid}\InprocServer32 the absolute path of the server library,
// which is loaded (and stays loaded) and asked for the class's factory
// through its DllGetClassObject.
#include "Platform/Com/ComBase.h"

constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;

// The class a ProgID names (its CLSID subkey); CO_E_CLASSSTRING when the
// ProgID is not registered, not one key name, or its class text is not a
// class identifier; E_POINTER for null pointers.
HRESULT CLSIDFromProgID(const char16_t* progId, Guid* clsid);

// The class factory (or other class object) of a registered class:
// - context without CLSCTX_INPROC_SERVER, or no InprocServer32 path
//   registered: REGDB_E_CLASSNOTREG;
// - a registered path that is not absolute: E_ACCESSDENIED (never searched);
// - a library that does not load: the module-not-found system error result;
// - a library without its own DllGetClassObject: CO_E_ERRORINDLL;
// - otherwise DllGetClassObject's answer.
HRESULT CoGetClassObject(const Guid& clsid, uint32_t context, const Guid& iid, void** object);

// CoGetClassObject for IClassFactory, then CreateInstance(outer, iid).
HRESULT CoCreateInstance(const Guid& clsid, IUnknown* outer, uint32_t context, const Guid& iid, void** object);
