#pragma once
// Pushes one frame's time from the root down through the time nodes and
// collects the nodes that want a per-frame callback, in pre-order.
//
// The nodes below the root are kept flattened in that order with their
// parent's slot and the end of their subtree, so a frame is one loop over
// the slots instead of a walk through every node's child list. The nodes'
// per-frame time state lives in a slot table in the same order, so the step
// of a plain node whose activity stays as it was reads and writes the table
// only. The copy is rebuilt when the trees' shape has changed since it was
// made; a change made during the loop (a node's activation attaching
// components) hands the rest of the frame to the live child lists, from
// where the loop stood.
#include "Core/VirtualAssets/FastTree.h"
#include "Core/VirtualAssets/TimeSlotTable.h"

#include <cstdint>
#include <vector>

class VTimeAspect;

class TimeFastTree : public FastTree {
public:
    virtual bool Propagate(int32_t frameTime, int32_t parentTime, VTimeAspect* node,
                           std::vector<VTimeAspect*>& collected);
    // Raises E_FAIL without a root.
    virtual bool Update(int32_t frameTime, std::vector<VTimeAspect*>& collected);
    virtual void SetCollectCallbacks(bool collect) { collect_ = collect; }
    virtual bool GetCollectCallbacks() const { return collect_; }

    // One node in walk order: the slot of its parent (-1 for the root), the
    // slot after its subtree, and its place among its parent's children.
    struct Slot {
        VTimeAspect* node;
        int32_t parent;
        int32_t end;
        int32_t childIndex;
        // What its frame step also writes when the row cannot answer it (its
        // component), to ask for early.
        const void* peer;
    };
    // The flattened order the last update walked (tests compare it with a
    // fresh walk of the child lists).
    const std::vector<Slot>& Slots() const { return slots_; }

private:
    void Flatten(VTimeAspect* root);
    // One node's own step: its flag, its time, its callback; returns whether
    // its children are walked and sets the time it hands them.
    bool Step(int32_t frameTime, int32_t parentTime, VTimeAspect& node, int32_t& childTime,
              std::vector<VTimeAspect*>& collected);
    // The step of slot `at` answered by its row alone; false when the node
    // takes it itself.
    bool StepFromRow(TimeSlotTable::Row& row, int32_t parentTime, size_t at, std::vector<VTimeAspect*>& collected);
    // Finishes the frame through the live child lists after slot `at` took
    // its own step.
    void ContinueLive(int32_t frameTime, size_t at, bool visit, std::vector<VTimeAspect*>& collected);

    bool collect_ = false;
    std::vector<Slot> slots_;
    TimeSlotTable table_;
    // The time each slot hands its children this frame.
    std::vector<int32_t> childTimes_;
    VTimeAspect* flattenedRoot_ = nullptr;
    uint64_t flattenedVersion_ = 0;
    bool flattened_ = false;
};
