#include "Core/Component/SceneSlotTable.h"

#include "Core/Component/Node.h"

#include <cstdlib>
#include <new>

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
    ChunkedArray<NodeTransformState> states;
    nodes.reserve(slots.size());
    states.Reserve(slots.size());
    for (SceneWalkOrder::Slot& slot : slots) {
        slot.state = nullptr;
        auto* node = dynamic_cast<CNode*>(slot.asset);
        if (!node)
            continue;
        if (ListsAt(nodes, *node)) {
            // Met again (the trees hold it twice): one slot is its own, the
            // walk reads the same state at the other.
            slot.state = &states[node->slot_];
            continue;
        }
        if (ListsAt(nodes_, *node)) {
            slot.state = &states.Append(states_[node->slot_]);
            nodes_[node->slot_] = nullptr;
        } else {
            if (node->slotTable_)
                node->slotTable_->Release(node->slot_);
            // The table holds the state from here on; the node's copy goes.
            slot.state = node->ownTransform_ ? &states.Append(*node->ownTransform_)
                                             : &states.Append(CNode::UntransformedState());
            node->ownTransform_.reset();
        }
        node->slotTable_ = this;
        node->slot_ = static_cast<uint32_t>(nodes.size());
        nodes.push_back(node);
    }
    // Those no longer walked from here keep their last frame's state.
    for (size_t slot = 0; slot < nodes_.size(); ++slot)
        Release(slot);
    nodes_.swap(nodes);
    states_.Swap(states);
    CheckListing();
}

bool SceneSlotTable::ListsAt(const std::vector<CNode*>& nodes, const CNode& node) const noexcept
{
    return node.slotTable_ == this && node.slot_ < nodes.size() && nodes[node.slot_] == &node;
}

void SceneSlotTable::CheckListing() const
{
#ifndef NDEBUG
    // One owner of each listing: every node listed here names this table
    // and its own slot, so its going (Forget) reaches the one entry.
    for (size_t slot = 0; slot < nodes_.size(); ++slot) {
        if (nodes_[slot] && (nodes_[slot]->slotTable_ != this || nodes_[slot]->slot_ != slot))
            std::abort();
    }
#endif
}

void SceneSlotTable::Forget(size_t slot)
{
    // The walk order that points at the slot's state is remade before its
    // next use: the node's going changed the trees' shape.
    if (slot < nodes_.size())
        nodes_[slot] = nullptr;
}

void SceneSlotTable::Release(size_t slot) noexcept
{
    if (slot >= nodes_.size())
        return;
    CNode* node = nodes_[slot];
    if (!node)
        return;
    nodes_[slot] = nullptr;
    if (node->slotTable_ != this || node->slot_ != slot)
        return;
    node->slotTable_ = nullptr;
    // The node's own copy is made here, and a rebuild or this table's end
    // must not fail half-way: without room for it, the node keeps no state
    // and its next walk builds one.
    try {
        node->OwnTransform() = states_[slot];
    } catch (const std::bad_alloc&) {
    }
}
