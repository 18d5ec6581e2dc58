#pragma once
// The transform state of the nodes a presentation's frame walk enters, in
// one array in the walk's order (pre-order, nodes only), so that a frame
// reads and writes it front to back instead of inside each node object. A
// node listed here owns only its slot's index, and the state lives in the
// slot; a node listed nowhere keeps its state itself. The table is remade
// whenever the walk order is (the trees' shape changed): every state moves
// to its node's new slot, a node no longer walked gets its state back, and
// a node listed by another presentation's table is taken over with its
// state. A node met twice in the walk is listed once, at its first slot. A
// node that goes away while listed gives up its slot, and a table that goes
// away hands every listed node its state back: every listed node names the
// table and its slot (checked in debug builds), so both reach the one entry.
#include "Core/Component/NodeTransformState.h"
#include "Core/Component/SceneWalkOrder.h"
#include "Core/Utility/ChunkedArray.h"

#include <cstdint>
#include <vector>

class CNode;

class SceneSlotTable {
public:
    SceneSlotTable() = default;
    ~SceneSlotTable();
    SceneSlotTable(const SceneSlotTable&) = delete;
    SceneSlotTable& operator=(const SceneSlotTable&) = delete;

    // Lists the nodes among the walk order's slots, just made, in their
    // order, and points each node's slot at its state.
    void Rebuild(std::vector<SceneWalkOrder::Slot>& slots);

    size_t Size() const noexcept { return nodes_.size(); }
    // The node listed at a slot; null once it went away or another table
    // took it.
    CNode* NodeAt(size_t slot) const { return nodes_[slot]; }
    NodeTransformState& StateAt(size_t slot) { return states_[slot]; }
    const NodeTransformState& StateAt(size_t slot) const { return states_[slot]; }

    // The node of the slot goes away: nothing is handed back to it.
    void Forget(size_t slot);
    // The node of the slot leaves this table with its state (none when
    // there is no room for the node's own copy).
    void Release(size_t slot) noexcept;

private:
    // Whether the node is listed in `nodes` as this table's.
    bool ListsAt(const std::vector<CNode*>& nodes, const CNode& node) const noexcept;
    // Debug builds: ends the process when a listed node does not name its
    // entry.
    void CheckListing() const;

    std::vector<CNode*> nodes_;
    // In blocks: a large scene's table in one block would be mapped apart
    // and faulted in afresh at every first frame.
    ChunkedArray<NodeTransformState> states_;
};
