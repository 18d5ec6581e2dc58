#pragma once
// The reference-counted base of shared engine objects (commands, events,
// progress). The count is atomic: such objects cross threads. An object
// starts with count 0; whoever keeps it calls AddRef.
#include <atomic>
#include <cstdint>

class RefCounted {
public:
    virtual ~RefCounted() = default;
    virtual int32_t AddRef() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Deletes the object when the count reaches 0; answers the new count.
    virtual int32_t Release() noexcept
    {
        const int32_t remaining = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0)
            delete this;
        return remaining;
    }
    int32_t GetRefCount() const noexcept { return count_.load(std::memory_order_acquire); }

protected:
    RefCounted() = default;
    RefCounted(const RefCounted&) noexcept {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }

private:
    std::atomic<int32_t> count_{0};
};

// Holds one reference of a RefCounted object.
template <typename T = RefCounted>
class RefHolder {
public:
    RefHolder() noexcept = default;
    RefHolder(T* object) noexcept { Assign(object); }
    RefHolder(const RefHolder& other) noexcept { Assign(other.object_); }
    RefHolder(RefHolder&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~RefHolder() { Release(); }

    RefHolder& operator=(T* object) noexcept
    {
        Assign(object);
        return *this;
    }
    RefHolder& operator=(const RefHolder& other) noexcept
    {
        Assign(other.object_);
        return *this;
    }
    // Takes the other's reference before letting go of the old object, which
    // may own the other holder.
    RefHolder& operator=(RefHolder&& other) noexcept
    {
        if (this != &other) {
            T* old = object_;
            object_ = other.object_;
            other.object_ = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }

    // Releases the held object and empties the holder; answers the new count
    // (0 when the holder was empty).
    int32_t Release() noexcept
    {
        T* object = object_;
        object_ = nullptr;
        return object ? object->Release() : 0;
    }
    // Hands the reference over to the caller without releasing it.
    T* Detach() noexcept
    {
        T* object = object_;
        object_ = nullptr;
        return object;
    }

    T* Get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    void Assign(T* object) noexcept
    {
        if (object)
            object->AddRef(); // first, in case the old one holds the new one
        T* old = object_;
        object_ = object;
        if (old)
            old->Release();
    }

    T* object_ = nullptr;
};
