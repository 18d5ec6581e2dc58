#include "Core/VirtualAssets/TimeSlotTable.h"

#include "Core/VirtualAssets/VTimeAspect.h"

void TimeSlotTable::Clear()
{
    for (VTimeAspect* node : bound_) {
        if (node)
            node->LeaveSlot();
    }
    rows_.clear();
    bound_.clear();
}

void TimeSlotTable::Append(VTimeAspect& node, int32_t parent)
{
    const size_t slot = Size();
    rows_.push_back({});
    rows_.back().parent = parent;
    bound_.push_back(nullptr);
    if (node.IsInSlot())
        return;
    bound_[slot] = &node;
    node.EnterSlot(*this, slot);
}

void TimeSlotTable::Forget(size_t slot)
{
    bound_[slot] = nullptr;
    // Stepped through the node from now on, should the walk meet the row
    // again before the table is made anew.
    Set(slot, kPlain, false);
}
