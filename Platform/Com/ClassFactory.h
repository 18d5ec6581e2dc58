#pragma once
// Creation of a server's objects: the class factory that DllGetClassObject
// hands out, and the count of live objects and locks by which
// DllCanUnloadNow answers.
#include "Platform/Com/ComBase.h"

#include <new>
#include <span>

struct IClassFactory : IUnknown {
    // outer must be null (no aggregation: CLASS_E_NOAGGREGATION).
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    virtual HRESULT LockServer(int32_t lock) = 0;
};

inline const Guid IID_IClassFactory{0x00000001, 0x00000000, 0x000000C0, 0x46000000};

// The server module's count of live objects, factories and LockServer
// locks. One per server library (each links its own copy of this layer).
void LockServerModule() noexcept;
void UnlockServerModule() noexcept;
uint32_t ServerModuleLockCount() noexcept;
// DllCanUnloadNow's answer: S_OK when nothing is live or locked, else S_FALSE.
HRESULT ServerModuleCanUnloadNow() noexcept;

// Held by each object of a server (a member or base): its life counts as a
// lock of the module.
class ServerModuleReference {
public:
    ServerModuleReference() noexcept { LockServerModule(); }
    ServerModuleReference(const ServerModuleReference&) noexcept { LockServerModule(); }
    ServerModuleReference& operator=(const ServerModuleReference&) noexcept { return *this; }
    ~ServerModuleReference() { UnlockServerModule(); }
};

// Makes a new object and answers its interface iid (S_OK), or fails
// without an object.
using ObjectCreator = HRESULT (*)(const Guid& iid, void** object);

// The creator of a class T with a public default constructor that starts
// at reference count zero: new T, QueryInterface, and the new object is
// released again when it does not have the interface.
template <class T>
HRESULT CreateComObject(const Guid& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return HandOutNewObject(new (std::nothrow) T(), iid, object);
}

// One creatable class of a server.
struct ServerClass {
    const Guid* clsid;
    ObjectCreator create;
};

// DllGetClassObject over a server's class table: a new factory of the class
// answering iid; CLASS_E_CLASSNOTAVAILABLE for a class not in the table.
HRESULT ServerGetClassObject(std::span<const ServerClass> classes, const Guid& clsid, const Guid& iid,
                             void** object);
