/*
 * Finds a class in a server's table, hands out a factory for it, and keeps the module count that
 * decides whether the server may unload. Control goes from ServerGetClassObject to a ClassFactory,
 * whose CreateInstance calls the creator from the table entry. A factory holds a
 * ServerModuleReference, so the module stays locked while it lives, even with no LockServer call.
 */
#include "Platform/Com/ClassFactory.h"

#include "Platform/Com/ComResults.h"

#include <atomic>

namespace {

std::atomic<uint32_t> moduleLocks{0};

class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(ObjectCreator create) noexcept : create_(create) {}

    HRESULT QueryInterface(const Guid& iid, void** object) override
    {
        return QueryInterfaceFrom(iid, object, {{&IID_IClassFactory, static_cast<IClassFactory*>(this)}});
    }
    uint32_t AddRef() override { return references_.Increment(); }
    uint32_t Release() override { return references_.ReleaseOwner(this); }

    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Exceptions must not cross a COM call, so whatever the creator throws becomes a result
        // code.
        try {
            return create_(iid, object);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT LockServer(int32_t lock) override
    {
        if (lock)
            LockServerModule();
        else if (ServerModuleLockCount() > 0)
            UnlockServerModule();
        return S_OK;
    }

private:
    // The destructor is private, so a factory cannot live on the stack; ComRefCount needs
    // friendship to delete it.
    friend class ::ComRefCount;
    ~ClassFactory() = default;

    ComRefCount references_;
    ServerModuleReference module_;
    ObjectCreator create_;
};

}  // namespace

void LockServerModule() noexcept
{
    moduleLocks.fetch_add(1, std::memory_order_relaxed);
}

void UnlockServerModule() noexcept
{
    // Pairs with the acquire load in ServerModuleLockCount: a thread that sees the lowered count
    // also sees the work done before the unlock.
    moduleLocks.fetch_sub(1, std::memory_order_acq_rel);
}

uint32_t ServerModuleLockCount() noexcept
{
    return moduleLocks.load(std::memory_order_acquire);
}

HRESULT ServerModuleCanUnloadNow() noexcept
{
    return ServerModuleLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT ServerGetClassObject(std::span<const ServerClass> classes, const Guid& clsid, const Guid& iid,
                             void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const ServerClass& entry : classes) {
        // Compares the ids by value, not by address; the first matching entry wins.
        if (*entry.clsid != clsid)
            continue;
        return HandOutNewObject(new (std::nothrow) ClassFactory(entry.create), iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
