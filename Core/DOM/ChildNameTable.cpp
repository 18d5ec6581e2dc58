/*
 * Stores published names in a slot vector, with a hash index from name to position. Publish
 * appends new names as Held, the owner moves them on through SetState or ReleaseThrough, and
 * Withdraw blanks a slot. State changes of a listed slot must go through SetState, which keeps
 * standing_ equal to the number of Standing slots.
 */
#include "Core/DOM/ChildNameTable.h"

#include "Core/Utility/TextHash.h"
#include "Core/VirtualAssets/VAsset.h"

#include <algorithm>

ChildNameTable::State ChildNameTable::Publish(const WideString& name, VAsset& child)
{
    const size_t found = Find(name.View());
    if (found != kNone) {
        Slot& slot = slots_[found];
        slot.child = child.GetRef();
        return slot.state;
    }
    positions_.Insert(HashText(name.View()), slots_.size());
    slots_.push_back(Slot{name, child.GetRef(), State::Held, true});
    return State::Held;
}

size_t ChildNameTable::Find(std::u16string_view name) const
{
    const size_t found = positions_.Find(HashText(name), [&](size_t at) { return slots_[at].name.View() == name; });
    return found == PositionIndex::kNone ? kNone : found;
}

void ChildNameTable::SetState(size_t position, State state)
{
    Slot& slot = slots_[position];
    if (slot.state == State::Standing)
        --standing_;
    if (state == State::Standing)
        ++standing_;
    slot.state = state;
}

bool ChildNameTable::Withdraw(std::u16string_view name)
{
    const size_t position = Find(name);
    if (position == kNone)
        return false;
    // Read before Forget, which resets the state and may move slots so that the position no longer
    // fits.
    const bool onObject = position < firstHeld_ && slots_[position].state != State::Held;
    Forget(position);
    return onObject;
}

void ChildNameTable::Forget(size_t position)
{
    Slot& slot = slots_[position];
    if (!slot.listed)
        return;
    // Leaving Standing here lowers standing_; overwriting the slot directly would leave the count
    // too high.
    SetState(position, State::Held);
    positions_.Erase(HashText(slot.name.View()), position);
    slot = Slot{WideString(), VAssetRef(), State::Held, false};
    // Withdrawn slots at the end go at once; elsewhere once they are half the
    // table, so each withdrawal costs a constant share.
    while (!slots_.empty() && !slots_.back().listed)
        slots_.pop_back();
    // With five slots all released and the last withdrawn, firstHeld_ drops from 5 to 4. Left at
    // 5, the next name published at position 4 would be passed over by ReleaseThrough.
    firstHeld_ = std::min(firstHeld_, slots_.size());
    if (slots_.size() > 2 * positions_.Size() + 16)
        Compact();
}

void ChildNameTable::Compact()
{
    size_t kept = 0;
    size_t keptBeforeHeld = 0;
    positions_.Clear();
    for (size_t at = 0; at < slots_.size(); ++at) {
        if (!slots_[at].listed)
            continue;
        // The boundary moves down by the withdrawn slots before it: 6 with two of them gone
        // becomes 4.
        if (at < firstHeld_)
            ++keptBeforeHeld;
        if (kept != at)
            slots_[kept] = std::move(slots_[at]);
        positions_.Insert(HashText(slots_[kept].name.View()), kept);
        ++kept;
    }
    slots_.resize(kept);
    firstHeld_ = keptBeforeHeld;
}
