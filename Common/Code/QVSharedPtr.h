#pragma once
// Shares one object among handles through a counted block; the object is
// deleted when the last handle lets go. Counts are atomic so handles of one
// block may live on different threads (each handle itself is single-threaded).
#include "Common/Code/AutoPtr.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

[[noreturn]] void RaiseSharedPointerFailure(int32_t line);

template <typename T>
class QVSharedPtr {
public:
    QVSharedPtr() noexcept = default;
    explicit QVSharedPtr(T* object) { *this = object; }
    QVSharedPtr(const QVSharedPtr& other) noexcept { Assign(other.block_); }
    QVSharedPtr(QVSharedPtr&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    ~QVSharedPtr() { Release(); }

    QVSharedPtr& operator=(const QVSharedPtr& other) noexcept
    {
        Assign(other.block_);
        return *this;
    }
    QVSharedPtr& operator=(QVSharedPtr&& other) noexcept
    {
        if (this != &other) {
            Release();
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    // A new object made together with its counted block: one allocation
    // instead of two, and the object beside its count. Such an object stays
    // in its block: Swap refuses it.
    template <typename... Args>
    static QVSharedPtr Make(Args&&... args)
    {
        QVSharedPtr handle;
        handle.Assign(new Joint(std::forward<Args>(args)...));
        return handle;
    }

    // Takes ownership of the object; null empties the handle. When the block
    // cannot be made the object is deleted and the handle left empty.
    QVSharedPtr& operator=(T* object)
    {
        if (!object) {
            Release();
            return *this;
        }
        Block* block = new (std::nothrow) Apart(object);
        if (!block) {
            delete object;
            Release();
            return *this;
        }
        Assign(block);
        return *this;
    }

    void Release() noexcept
    {
        if (!block_)
            return;
        Block* block = block_;
        block_ = nullptr;
        const int32_t remaining = block->count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0) {
            if (block->holdsObject) {
                delete static_cast<Joint*>(block);
            } else {
                delete static_cast<Apart*>(block)->object;
                delete static_cast<Apart*>(block);
            }
        } else if (remaining < 0) {
            std::abort(); // a count below zero is an internal fault
        }
    }

    // Differ unless both are empty, or both hold blocks with the same object.
    bool operator!=(const QVSharedPtr& other) const noexcept
    {
        if (!block_ || !other.block_)
            return block_ != other.block_;
        return ObjectOf(block_) != ObjectOf(other.block_);
    }
    bool operator==(const QVSharedPtr& other) const noexcept { return !(*this != other); }

    // Copies the other's value into this handle's own object.
    void AssignValue(const QVSharedPtr& other)
    {
        if (!block_ || !other.block_)
            RaiseSharedPointerFailure(__LINE__);
        T* target = ObjectOf(block_);
        const T* source = ObjectOf(other.block_);
        if (target != source)
            *target = *source;
    }
    // The two blocks exchange their objects, seen through every handle of
    // each; an object made with its block (Make) cannot leave it.
    void Swap(QVSharedPtr& other)
    {
        if (!block_ || !other.block_)
            RaiseSharedPointerFailure(__LINE__);
        if (block_ == other.block_)
            return;
        if (block_->holdsObject || other.block_->holdsObject)
            RaiseSharedPointerFailure(__LINE__);
        std::swap(static_cast<Apart*>(block_)->object, static_cast<Apart*>(other.block_)->object);
    }

    T* Get() const noexcept { return block_ ? ObjectOf(block_) : nullptr; }
    // Where the counted block lies, for a prefetch: Get reads it.
    const void* BlockAddress() const noexcept { return block_; }
    bool IsEmpty() const noexcept { return block_ == nullptr; }
    int32_t GetCount() const noexcept { return block_ ? block_->count.load() : 0; }
    T* operator->() const
    {
        T* object = Get();
        if (!object)
            RaiseEmptyPointerAccess();
        return object;
    }
    T& operator*() const { return *operator->(); }

private:
    // The count and where the object lies; a Joint holds its object right
    // after this header, an Apart points at it.
    struct Block {
        explicit Block(bool joint) noexcept : holdsObject(joint) {}
        std::atomic<int32_t> count{0};
        const bool holdsObject;
    };
    struct Apart : Block {
        explicit Apart(T* owned) noexcept : Block(false), object(owned) {}
        T* object;
    };
    struct Joint : Block {
        template <typename... Args>
        explicit Joint(Args&&... args) : Block(true), value(std::forward<Args>(args)...) {}
        T value;
    };

    static T* ObjectOf(Block* block) noexcept
    {
        return block->holdsObject ? &static_cast<Joint*>(block)->value : static_cast<Apart*>(block)->object;
    }

    void Assign(Block* block) noexcept
    {
        if (block == block_)
            return;
        Release();
        block_ = block;
        if (block_)
            block_->count.fetch_add(1, std::memory_order_relaxed);
    }

    Block* block_ = nullptr;
};
