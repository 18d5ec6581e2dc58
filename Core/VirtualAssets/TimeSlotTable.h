#pragma once
// The per-frame time state of the nodes a time tree walks, one row per node
// in walk order: the row of its parent in the walk, the window (start,
// duration), the clock, the local time of
// the component the node's owner drives, and flags (active, own time base,
// a plain step, the component's time kept here and whether it is driven by
// time).
//
// A node bound to a row keeps these values there, not in itself: its
// getters and setters go to the row, so a frame and a script always see the
// same value. A node in no row keeps them itself. The table is made anew
// when the tree's shape changes: the bound nodes first take their values
// back (Clear), then each node of the new order hands them to its new row
// (Append). A node destroyed while bound lets go of its row (Forget).
// Like the nodes, used on the thread that runs the frames only.
#include <cstddef>
#include <cstdint>
#include <vector>

class VTimeAspect;

class TimeSlotTable {
public:
    struct Row {
        // The parent's row, -1 for the root's.
        int32_t parent;
        int32_t start;
        int32_t duration;
        int32_t clock;
        int32_t componentTime;
        uint8_t flags;
    };
    static constexpr uint8_t kActive = 1;
    static constexpr uint8_t kOwnTimeBase = 2;
    // The node's step is the plain one (VTimeAspect::StepsPlainly).
    static constexpr uint8_t kPlain = 4;
    static constexpr uint8_t kComponentTimeBound = 8;
    static constexpr uint8_t kComponentTimeDriven = 16;

    TimeSlotTable() = default;
    TimeSlotTable(const TimeSlotTable&) = delete;
    TimeSlotTable& operator=(const TimeSlotTable&) = delete;
    // The bound nodes take their values back.
    ~TimeSlotTable() { Clear(); }

    // Every bound node takes its values back; no row is left.
    void Clear();
    // A row for `node` after the others. The node is bound to it when it is
    // bound to no row yet (a node met twice, or held by another table, is
    // stepped through its own operations).
    void Append(VTimeAspect& node, int32_t parent);
    // The node bound to `slot` is going: the row is left without a node.
    void Forget(size_t slot);
    size_t Size() const { return rows_.size(); }

    Row& At(size_t slot) { return rows_[slot]; }
    const Row& At(size_t slot) const { return rows_[slot]; }
    bool Has(size_t slot, uint8_t flag) const { return (rows_[slot].flags & flag) != 0; }
    void Set(size_t slot, uint8_t flag, bool on)
    {
        uint8_t& flags = rows_[slot].flags;
        flags = static_cast<uint8_t>(on ? (flags | flag) : (flags & ~flag));
    }

private:
    std::vector<Row> rows_;
    // The node bound to each row, or null: whom Clear hands values back to.
    std::vector<VTimeAspect*> bound_;
};
