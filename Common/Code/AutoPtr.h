#pragma once
// Owns at most one object; copying copies the object through its Clone(), so
// two AutoPtrs never share one. Access to an empty AutoPtr raises -1.
#include "Common/Code/QVExceptionClass.h"

[[noreturn]] void RaiseEmptyPointerAccess();

template <typename T>
class AutoPtr {
public:
    AutoPtr() noexcept = default;
    explicit AutoPtr(T* object) noexcept : object_(object) {}
    AutoPtr(const AutoPtr& other) : object_(other.object_ ? other.object_->Clone() : nullptr) {}
    AutoPtr(AutoPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~AutoPtr() { Reset(); }

    // An empty source leaves this one as it is. The clone is made before
    // anything is deleted, so self-assignment replaces the object by its clone.
    AutoPtr& operator=(const AutoPtr& other)
    {
        if (other.object_)
            Assign(other.object_->Clone());
        return *this;
    }
    AutoPtr& operator=(AutoPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }

    T* Assign(T* object) noexcept
    {
        if (object != object_) {
            delete object_;
            object_ = object;
        }
        return object_;
    }
    void Reset() noexcept
    {
        delete object_;
        object_ = nullptr;
    }
    // Gives up ownership without deleting.
    T* Detach() noexcept
    {
        T* object = object_;
        object_ = nullptr;
        return object;
    }

    T* Get() const noexcept { return object_; }
    bool IsEmpty() const noexcept { return object_ == nullptr; }
    T* operator->() const
    {
        if (!object_)
            RaiseEmptyPointerAccess();
        return object_;
    }
    T& operator*() const { return *operator->(); }

private:
    T* object_ = nullptr;
};
