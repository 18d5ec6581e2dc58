#pragma once
// The object model of in-process components: every interface derives from
// IUnknown; an object answers QueryInterface for the interfaces it has and
// counts its references. Objects are created and released by reference
// counting only, never deleted through an interface pointer.
#include "Common/Code/HResult.h"
#include "Core/Utility/Guid.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>

using IID = Guid;
using CLSID = Guid;

// The null identifier (all zero), which IDispatch takes as its reserved
// interface argument.
inline const Guid IID_NULL{};

struct IUnknown {
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

inline const Guid IID_IUnknown{0x00000000, 0x00000000, 0x000000C0, 0x46000000};

// One entry of an object's interface list: the identifier and the object's
// pointer already converted to that interface.
struct InterfaceEntry {
    const Guid* iid;
    IUnknown* pointer;
};

// Hands out a newly made object (null: out of memory) as its interface iid;
// the object is deleted again when it does not have it.
template <class T>
HRESULT HandOutNewObject(T* created, const Guid& iid, void** object)
{
    if (!created)
        return E_OUTOFMEMORY;
    created->AddRef();
    const HRESULT result = created->QueryInterface(iid, object);
    created->Release();
    return result;
}

// QueryInterface over a list of entries. IID_IUnknown answers the first
// entry's pointer, so every query for IUnknown gives the same identity. The
// answer is AddRef'd. E_POINTER for a null out pointer; E_NOINTERFACE (and
// a null out pointer) for an identifier not in the list.
HRESULT QueryInterfaceFrom(const Guid& iid, void** object, std::initializer_list<InterfaceEntry> entries);

// A thread-safe reference count that starts at zero: the creator's first
// AddRef makes it one.
class ComRefCount {
public:
    uint32_t Increment() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The count after the decrement; the object deletes itself at zero.
    uint32_t Decrement() noexcept { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    uint32_t Get() const noexcept { return count_.load(std::memory_order_relaxed); }
    // Release of an object that deletes itself at zero (a class with a
    // private destructor befriends ComRefCount).
    template <class T>
    uint32_t ReleaseOwner(T* owner) noexcept
    {
        const uint32_t left = Decrement();
        if (left == 0)
            delete owner;
        return left;
    }

private:
    std::atomic<uint32_t> count_{0};
};
