/*
 * Stores mesh records in a flat array of slots, found by probing onward from the slot the id's low
 * bits name. Insert grows the array before it is more than half full, which leaves Probe a free
 * slot to stop at, and Erase closes gaps so that no lookup stops short of its record.
 */
#include "Core/Render2/MeshRecordTable.h"

#include <utility>

namespace {
// Has to be a power of two, as ids are masked with the size minus one; doubling in Grow keeps it
// so.
constexpr std::size_t kFirstCapacity = 64;
}  // namespace

std::size_t MeshRecordTable::Probe(int32_t meshId) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Home(meshId);
    // At most half the slots are used, so the walk ends at a free one.
    while (slots_[at].used && slots_[at].meshId != meshId)
        at = (at + 1) & mask;
    return at;
}

MeshRecord* MeshRecordTable::Find(int32_t meshId)
{
    return const_cast<MeshRecord*>(std::as_const(*this).Find(meshId));
}

const MeshRecord* MeshRecordTable::Find(int32_t meshId) const
{
    if (slots_.empty())
        return nullptr;
    const Slot& slot = slots_[Probe(meshId)];
    return slot.used ? &slot.record : nullptr;
}

MeshRecord& MeshRecordTable::Insert(int32_t meshId, const MeshRecord& record)
{
    // With 64 slots the 33rd record doubles the table, as 66 passes 64.
    if (2 * (static_cast<std::size_t>(size_) + 1) > slots_.size())
        Grow();
    Slot& slot = slots_[Probe(meshId)];
    if (!slot.used) {
        slot.used = true;
        slot.meshId = meshId;
        ++size_;
    }
    slot.record = record;
    return slot.record;
}

void MeshRecordTable::Erase(int32_t meshId)
{
    if (slots_.empty())
        return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = Probe(meshId);
    if (!slots_[hole].used)
        return;
    slots_[hole] = Slot{};
    --size_;
    // Later slots of the run move back into the hole when their lookup
    // would otherwise stop at it.
    for (std::size_t at = (hole + 1) & mask; slots_[at].used; at = (at + 1) & mask) {
        const std::size_t home = Home(slots_[at].meshId);
        // The second form serves a run that wraps: with the hole at 62 of 64 and the slot at 1, a
        // home of 63 stays and a home of 62 moves.
        const bool homeInRun = hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
        if (homeInRun)
            continue;
        slots_[hole] = std::move(slots_[at]);
        slots_[at] = Slot{};
        hole = at;
    }
}

void MeshRecordTable::Grow()
{
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? kFirstCapacity : 2 * slots_.size()));
    size_ = 0;
    for (const Slot& slot : old) {
        if (slot.used)
            Insert(slot.meshId, slot.record);
    }
}
