#include "Core/Component/SceneSlotTable.h"

#include "Core/Component/Node.h"

SceneSlotTable::~SceneSlotTable()
{
    for (size_t slot = 0; slot < nodes_.size(); ++slot)
        Release(slot);
}

void SceneSlotTable::Rebuild(std::vector<SceneWalkOrder::Slot>& slots)
{
    // Room first: past this point nothing can fail half-way. The states
    // keep their places when the vectors are swapped below, so each walk
    // slot can point at its node's state as it is made.
    std::vector<CNode*> nodes;
    std::vector<NodeTransformState> states;
    nodes.reserve(slots.size());
    states.reserve(slots.size());
    for (SceneWalkOrder::Slot& slot : slots) {
        slot.state = nullptr;
        auto* node = dynamic_cast<CNode*>(slot.asset);
        if (!node)
            continue;
        if (node->slotTable_ == this && nodes_[node->slot_] == node) {
            states.push_back(states_[node->slot_]);
            nodes_[node->slot_] = nullptr;
        } else {
            if (node->slotTable_ && node->slotTable_ != this)
                node->slotTable_->Release(node->slot_);
            states.push_back(node->ownTransform_);
        }
        slot.state = &states.back();
        nodes.push_back(node);
    }
    // Those no longer walked from here keep their last frame's state.
    for (size_t slot = 0; slot < nodes_.size(); ++slot)
        Release(slot);
    nodes_.swap(nodes);
    states_.swap(states);
    for (size_t slot = 0; slot < nodes_.size(); ++slot) {
        if (CNode* node = nodes_[slot]) {
            node->slotTable_ = this;
            node->slot_ = slot;
        }
    }
}

void SceneSlotTable::Forget(size_t slot)
{
    if (slot < nodes_.size())
        nodes_[slot] = nullptr;
}

void SceneSlotTable::Release(size_t slot)
{
    if (slot >= nodes_.size())
        return;
    CNode* node = nodes_[slot];
    if (!node)
        return;
    nodes_[slot] = nullptr;
    if (node->slotTable_ != this || node->slot_ != slot)
        return;
    node->ownTransform_ = states_[slot];
    node->slotTable_ = nullptr;
}
