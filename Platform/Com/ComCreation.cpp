/*
 * Leads from a ProgID to a finished object: the ProgID gives a class identifier, the identifier
 * gives a server path, and the library at that path gives the class object whose factory makes the
 * instance. Each call reads the registry again, so a changed registration counts from the next
 * call on.
 */
#include "Platform/Com/ComCreation.h"

#include "Common/Code/Utf8.h"
#include "Platform/Com/ClassFactory.h"
#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/ComPtr.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Com/ServerLibrary.h"
#include "Platform/Registry/Registry.h"

#include <dlfcn.h>
#include <optional>
#include <string>

HRESULT CLSIDFromProgID(const char16_t* progId, Guid* clsid)
{
    if (!progId || !clsid)
        return E_POINTER;
    // Longer than any key name: refused before it is converted.
    const std::u16string_view given(progId, std::char_traits<char16_t>::length(progId));
    std::string name;
    // The length is tested in UTF-16 units here and again in UTF-8 bytes by IsProgIdName, since
    // one unit can become up to three bytes.
    if (given.size() > REGISTRY_MAX_KEY_NAME || !TryUtf16ToUtf8(given, name) || !IsProgIdName(name))
        return CO_E_CLASSSTRING;
    const std::optional<std::string> text = GetClassesRootText(name + "\\CLSID", "");
    // Parsing goes into a local, so the caller's identifier is untouched on failure.
    Guid named;
    if (!text || !ParseGuidText(*text, named))
        return CO_E_CLASSSTRING;
    *clsid = named;
    return S_OK;
}

HRESULT CoGetClassObject(const Guid& clsid, uint32_t context, const Guid& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Only this one bit is tested: a context of 0x5 passes, while 0x4 answers REGDB_E_CLASSNOTREG.
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    const std::optional<std::string> path = GetClassesRootText("CLSID\\" + GuidText(clsid) + "\\InprocServer32", "");
    if (!path || path->empty())
        return REGDB_E_CLASSNOTREG;
    // A relative name would be searched for along the library path: only
    // the file registered is ever loaded.
    if ((*path)[0] != '/')
        return E_ACCESSDENIED;
    void* library = LoadServerLibrary(path->c_str());
    if (!library)
        return HResultFromSystemError(kErrorModuleNotFound);
    const auto entry = reinterpret_cast<DllGetClassObjectFunction>(ServerLibraryEntry(library, "DllGetClassObject"));
    // A missing entry point becomes a result instead of an early return, so dlclose below runs on
    // both paths.
    const HRESULT result = entry ? entry(clsid, iid, object) : CO_E_ERRORINDLL;
    // The library stays loaded (see ServerLibrary.h); this only drops the
    // handle's count.
    dlclose(library);
    return result;
}

HRESULT CoCreateInstance(const Guid& clsid, IUnknown* outer, uint32_t context, const Guid& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Holds the factory only for this call; its reference is released on return, whether or not
    // CreateInstance succeeds.
    ComPtr<IClassFactory> factory;
    const HRESULT found = CoGetClassObject(clsid, context, IID_IClassFactory, factory.PutVoid());
    if (FAILED(found))
        return found;
    return factory->CreateInstance(outer, iid, object);
}
