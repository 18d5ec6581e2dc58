#pragma once
// One stack of the frame walk: push and pop at the back, the back is the
// top. Reading the top of an emptied stack raises the traversal check's
// code instead of reading past the end. Popping keeps the storage, so a walk
// as deep as one before it allocates nothing.
#include <cstddef>
#include <vector>

[[noreturn]] void RaiseEmptyWalkStack();

template <typename T>
class WalkStack {
public:
    explicit WalkStack(const T& seed) { items_.push_back({seed}); }

    void Push(const T& value) { items_.push_back({value}); }
    // An empty stack stays empty.
    void Pop()
    {
        if (!items_.empty())
            items_.pop_back();
    }
    T& Top()
    {
        if (items_.empty())
            RaiseEmptyWalkStack();
        return items_.back().value;
    }
    const T& Top() const { return const_cast<WalkStack*>(this)->Top(); }
    size_t Size() const noexcept { return items_.size(); }

private:
    // A wrapper, so that a stack of bool hands out real references.
    struct Slot {
        T value;
    };
    std::vector<Slot> items_;
};
