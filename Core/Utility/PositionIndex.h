#pragma once
// A hashed index of places in its owner's array, the keys staying in the
// array: open addressing (linear probing) over a power-of-two array of
// (hash, place) pairs. An entry costs eight bytes and no allocation of its
// own, where a node-based map of copied keys costs one or two. The owner
// hashes its keys and says which place holds a key.
#include "Core/Utility/LinearProbing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PositionIndex {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t Size() const noexcept { return size_; }

    // The place filed under `hash` whose key `holdsKey(place)` confirms, or
    // kNone.
    template <typename HoldsKey>
    size_t Find(size_t hash, HoldsKey holdsKey) const
    {
        if (slots_.empty())
            return kNone;
        const uint32_t bits = Bits(hash);
        for (size_t at = Home(bits); slots_[at]; at = Next(at)) {
            const size_t place = slots_[at].place - 1;
            if (slots_[at].hash == bits && holdsKey(place))
                return place;
        }
        return kNone;
    }

    // Files a place under the hash of its key; the caller knows the key is
    // not filed yet. Places below 2^32 - 1.
    void Insert(size_t hash, size_t place)
    {
        if ((size_ + 1) * 4 > slots_.size() * 3)
            Rehash(slots_.empty() ? kFirstSlots : slots_.size() * 2);
        Put({Bits(hash), static_cast<uint32_t>(place + 1)});
        ++size_;
    }

    // Takes the place out; false when it was not filed under the hash.
    bool Erase(size_t hash, size_t place)
    {
        if (slots_.empty())
            return false;
        for (size_t hole = Home(Bits(hash)); slots_[hole]; hole = Next(hole)) {
            if (slots_[hole].place != place + 1)
                continue;
            slots_[hole] = {};
            --size_;
            CloseProbeHole(slots_, hole, [this](const Slot& slot) { return Home(slot.hash); });
            return true;
        }
        return false;
    }

    void Clear() noexcept
    {
        slots_.clear();
        size_ = 0;
    }

private:
    struct Slot {
        uint32_t hash = 0;
        // The place plus one; 0 marks an empty slot.
        uint32_t place = 0;
        explicit operator bool() const noexcept { return place != 0; }
    };
    static constexpr size_t kFirstSlots = 16;

    static uint32_t Bits(size_t hash) noexcept { return static_cast<uint32_t>(hash ^ (uint64_t{hash} >> 32)); }
    size_t Home(uint32_t bits) const noexcept { return bits & (slots_.size() - 1); }
    size_t Next(size_t at) const noexcept { return (at + 1) & (slots_.size() - 1); }

    void Put(const Slot& slot)
    {
        size_t at = Home(slot.hash);
        while (slots_[at])
            at = Next(at);
        slots_[at] = slot;
    }

    // `count` is a power of two.
    void Rehash(size_t count)
    {
        std::vector<Slot> old(count);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot)
                Put(slot);
        }
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
};
