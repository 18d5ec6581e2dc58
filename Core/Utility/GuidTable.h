#pragma once
// A hashed table from id to a small value, its entries side by side in one
// array (open addressing, linear probing): a look-up touches one place in
// memory where a node-based map touches a bucket, a node and a key. For
// tables a load fills with an entry per component. The order of the
// entries means nothing.
#include "Core/Utility/Guid.h"
#include "Core/Utility/LinearProbing.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

template <typename Value>
class GuidTable {
public:
    using Entry = std::pair<Guid, Value>;

    size_t Size() const noexcept { return size_; }
    bool Empty() const noexcept { return size_ == 0; }

    // Null when the id has no entry.
    Value* Find(const Guid& id) noexcept
    {
        const size_t at = SlotOf(id);
        return at == kNone ? nullptr : &slots_[at]->second;
    }
    const Value* Find(const Guid& id) const noexcept { return const_cast<GuidTable*>(this)->Find(id); }

    // False, changing nothing, when the id already has an entry.
    bool Insert(const Guid& id, const Value& value)
    {
        if (Find(id))
            return false;
        if ((size_ + 1) * 4 > slots_.size() * 3)
            Grow();
        size_t at = Home(id);
        while (slots_[at])
            at = Next(at);
        slots_[at].emplace(id, value);
        ++size_;
        return true;
    }

    // False when the id had no entry.
    bool Erase(const Guid& id) noexcept
    {
        const size_t hole = SlotOf(id);
        if (hole == kNone)
            return false;
        slots_[hole].reset();
        --size_;
        CloseProbeHole(slots_, hole, [this](const std::optional<Entry>& slot) { return Home(slot->first); });
        return true;
    }

    // Room for `count` entries in all, so that filling the table up to it
    // never moves the entries; the caller passes a count of things it
    // really holds, never one a file merely states.
    void Reserve(size_t count)
    {
        size_t slots = slots_.empty() ? kFirstSlots : slots_.size();
        while (count * 4 > slots * 3)
            slots *= 2;
        if (slots != slots_.size())
            Rehash(slots);
    }

    // A hint that the id will be looked up soon: its home slot is loaded
    // early, so that look-ups of ids scattered over a large table overlap.
    void Prefetch(const Guid& id) const noexcept
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[Home(id)]);
    }

    void Clear() noexcept
    {
        slots_.clear();
        size_ = 0;
    }

    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (const auto& slot : slots_) {
            if (slot)
                visit(slot->first, slot->second);
        }
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    static constexpr size_t kFirstSlots = 16;

    size_t Home(const Guid& id) const noexcept { return id.Hash() & (slots_.size() - 1); }
    size_t Next(size_t at) const noexcept { return (at + 1) & (slots_.size() - 1); }

    size_t SlotOf(const Guid& id) const noexcept
    {
        if (slots_.empty())
            return kNone;
        for (size_t at = Home(id); slots_[at]; at = Next(at)) {
            if (slots_[at]->first == id)
                return at;
        }
        return kNone;
    }

    void Grow() { Rehash(slots_.empty() ? kFirstSlots : slots_.size() * 2); }

    // `slots` is a power of two.
    void Rehash(size_t slots)
    {
        std::vector<std::optional<Entry>> old(slots);
        old.swap(slots_);
        for (auto& slot : old) {
            if (!slot)
                continue;
            size_t at = Home(slot->first);
            while (slots_[at])
                at = Next(at);
            slots_[at] = std::move(slot);
        }
    }

    std::vector<std::optional<Entry>> slots_;
    size_t size_ = 0;
};
