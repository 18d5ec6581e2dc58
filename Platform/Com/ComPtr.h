#pragma once
// An owning pointer to an interface: AddRef on copy, Release on reset.
#include "Platform/Com/ComBase.h"

#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(T* pointer) noexcept : pointer_(pointer) { AddRefHeld(); }
    ComPtr(const ComPtr& other) noexcept : pointer_(other.pointer_) { AddRefHeld(); }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) noexcept
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }

    // Takes over a reference the caller already owns.
    static ComPtr Adopt(T* pointer) noexcept
    {
        ComPtr result;
        result.pointer_ = pointer;
        return result;
    }

    T* Get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    T& operator*() const noexcept { return *pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

    // Releases what is held and answers the slot for an out parameter.
    T** Put() noexcept
    {
        Reset();
        return &pointer_;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }
    // Hands the reference to the caller.
    T* Detach() noexcept { return std::exchange(pointer_, nullptr); }
    void Reset() noexcept
    {
        if (T* old = std::exchange(pointer_, nullptr))
            old->Release();
    }
    void Swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

    // QueryInterface into another pointer type.
    template <class U>
    HRESULT As(const Guid& iid, ComPtr<U>& out) const
    {
        if (!pointer_)
            return E_POINTER;
        return pointer_->QueryInterface(iid, out.PutVoid());
    }

private:
    void AddRefHeld() noexcept
    {
        if (pointer_)
            pointer_->AddRef();
    }

    T* pointer_ = nullptr;
};
