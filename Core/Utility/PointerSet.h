#pragma once
// A set of pointers compared by identity, side by side in one array (open
// addressing, linear probing): an insert makes no heap block of its own,
// where a node-based set makes one per entry. The home slot comes from the
// high bits of the address times an odd constant: heap objects sit at
// regular strides, and their low bits alone would crowd a few slots.
#include <cstddef>
#include <cstdint>
#include <vector>

class PointerSet {
public:
    size_t Size() const noexcept { return size_ + (hasNull_ ? 1 : 0); }
    bool Contains(const void* pointer) const noexcept;
    // False, changing nothing, when the pointer is in the set already.
    bool Insert(const void* pointer);
    // False when the pointer was not in the set.
    bool Erase(const void* pointer) noexcept;
    // Room for `count` pointers in all, so that inserting up to that many
    // never moves the entries; the caller passes a count of pointers it
    // really holds.
    void Reserve(size_t count);
    // A hint that the pointer is about to be looked up or inserted: asks for
    // its home slot's line.
    void Prefetch(const void* pointer) const noexcept
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[Home(pointer)]);
    }

private:
    size_t Home(const void* pointer) const noexcept
    {
        constexpr uint64_t kOddMultiplier = 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(pointer) * kOddMultiplier) >> shift_);
    }
    size_t Next(size_t at) const noexcept { return (at + 1) & (slots_.size() - 1); }
    // The slot holding the pointer, or the empty slot where it would go.
    size_t Probe(const void* pointer) const noexcept;
    // `slots` is a power of two, more than twice the entries.
    void Rehash(size_t slots);

    // Null marks an empty slot; a null pointer in the set is a flag apart.
    std::vector<const void*> slots_;
    size_t size_ = 0;
    int shift_ = 64;
    bool hasNull_ = false;
};
