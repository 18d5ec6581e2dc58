#pragma once
// What the open-addressing tables (linear probing over a power-of-two
// array) share: closing the hole an erased entry leaves.
#include <cstddef>
#include <utility>

// After slots[hole] was emptied: moves back each later entry of the run that
// could not sit at its own place, so every entry stays reachable from its
// home slot. A slot tests true when it holds an entry and `{}` empties it;
// `homeOf(slot)` gives an entry's home slot.
template <typename Slots, typename HomeOf>
void CloseProbeHole(Slots& slots, size_t hole, HomeOf homeOf)
{
    const size_t mask = slots.size() - 1;
    for (size_t at = (hole + 1) & mask; slots[at]; at = (at + 1) & mask) {
        const size_t home = homeOf(slots[at]);
        const bool reachable = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
        if (reachable) {
            slots[hole] = std::move(slots[at]);
            slots[at] = {};
            hole = at;
        }
    }
}
