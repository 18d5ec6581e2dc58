/*
 * Answers QueryInterface for objects that describe their interfaces as a list; the first entry
 * with a matching identifier wins.
 */
#include "Platform/Com/ComBase.h"

HRESULT QueryInterfaceFrom(const Guid& iid, void** object, std::initializer_list<InterfaceEntry> entries)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An empty list must leave here, because the IUnknown branch reads the first entry.
    if (entries.size() == 0)
        return E_NOINTERFACE;
    IUnknown* found = nullptr;
    if (iid == IID_IUnknown) {
        found = entries.begin()->pointer;
    } else {
        for (const InterfaceEntry& entry : entries)
            if (*entry.iid == iid) {
                found = entry.pointer;
                break;
            }
    }
    if (!found)
        return E_NOINTERFACE;
    found->AddRef();
    *object = found;
    return S_OK;
}
