/*
 * Keeps pointers in a power-of-two array searched by linear probing. A search walks from the home
 * slot to the pointer or the first empty slot, so Erase must close the hole it makes or later
 * entries would be lost. Null marks empty slots and is therefore tracked by a flag.
 */
#include "Core/Utility/PointerSet.h"

#include "Core/Utility/LinearProbing.h"

namespace {
constexpr size_t kFirstSlots = 64;
}

// Needs a non-null pointer and at least one empty slot, or the walk might not end.
size_t PointerSet::Probe(const void* pointer) const noexcept
{
    size_t at = Home(pointer);
    while (slots_[at] && slots_[at] != pointer)
        at = Next(at);
    return at;
}

bool PointerSet::Contains(const void* pointer) const noexcept
{
    if (!pointer)
        return hasNull_;
    return size_ != 0 && slots_[Probe(pointer)] == pointer;
}

// Growth is decided before the duplicate test: with 32 pointers in 64 slots, the next insert
// doubles the array even if its pointer is already held.
bool PointerSet::Insert(const void* pointer)
{
    if (!pointer) {
        const bool added = !hasNull_;
        hasNull_ = true;
        return added;
    }
    // At most half full, so probes stay short.
    if ((size_ + 1) * 2 > slots_.size())
        Rehash(slots_.empty() ? kFirstSlots : slots_.size() * 2);
    const size_t at = Probe(pointer);
    if (slots_[at])
        return false;
    slots_[at] = pointer;
    ++size_;
    return true;
}

bool PointerSet::Erase(const void* pointer) noexcept
{
    if (!pointer) {
        const bool had = hasNull_;
        hasNull_ = false;
        return had;
    }
    if (size_ == 0)
        return false;
    const size_t hole = Probe(pointer);
    if (!slots_[hole])
        return false;
    slots_[hole] = nullptr;
    --size_;
    CloseProbeHole(slots_, hole, [this](const void* slot) { return Home(slot); });
    return true;
}

void PointerSet::Reserve(size_t count)
{
    // Reserving 100 from empty goes from 64 to 128 to 256 slots, as 200 exceeds 128.
    size_t slots = slots_.empty() ? kFirstSlots : slots_.size();
    while (count * 2 > slots)
        slots *= 2;
    if (slots != slots_.size())
        Rehash(slots);
}

void PointerSet::Rehash(size_t slots)
{
    std::vector<const void*> old(slots, nullptr);
    old.swap(slots_);
    int bits = 0;
    while ((size_t{1} << bits) < slots_.size())
        ++bits;
    // 64 slots give 6 bits and a shift of 58, so Home yields 0 to 63. Set before reinserting,
    // because Probe depends on it.
    shift_ = 64 - bits;
    for (const void* pointer : old) {
        if (pointer)
            slots_[Probe(pointer)] = pointer;
    }
}
