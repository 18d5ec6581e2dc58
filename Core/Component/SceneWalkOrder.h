#pragma once
// The components under a presentation's root scene flattened in the order
// the frame's update walk enters them (pre-order: child lists by ascending
// key, each first to last), each with the slot after its subtree and where
// it sits in its parent's lists. The walk loops over the slots and skips an
// inactive component's subtree by its end; the copy is remade when the
// trees' shape has changed since it was made.
#include <cstdint>
#include <vector>

class CAsset;

class SceneWalkOrder {
public:
    struct Slot {
        CAsset* asset;
        // The slot after this component's subtree.
        int32_t end;
        // The key of the parent's list holding it and its index there.
        uint32_t key;
        uint32_t index;
        // Where the last lines its step reads of the component and of its
        // data object start (LineRuns::TailOffset).
        uint16_t componentTail;
        uint16_t dataTail;
        // The further line its step reads (FrameExtent::extraLine); 0 for none.
        uint16_t extraLine;
        // Its data object, which its step reads, to ask for early.
        const void* data;
        // A node's transform state in the frame's slot table, likewise (the
        // walk also takes the transform values' addresses from it); null
        // for other components.
        const void* state;
    };

    bool IsCurrentFor(const CAsset* root) const;
    // Starts a new copy for `root` at the trees' current shape.
    void Restart(CAsset* root);
    std::vector<Slot>& Slots() { return slots_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    uint64_t Version() const { return version_; }

    // Only the outermost walk of a frame uses the copy; a walk started from
    // inside it goes through the live lists.
    bool InUse() const { return inUse_; }
    void SetInUse(bool inUse) { inUse_ = inUse; }
    // The ends of the subtrees the walk is inside, kept for their storage.
    std::vector<int32_t>& OpenEnds() { return openEnds_; }

private:
    std::vector<Slot> slots_;
    std::vector<int32_t> openEnds_;
    const CAsset* root_ = nullptr;
    uint64_t version_ = 0;
    bool made_ = false;
    bool inUse_ = false;
};
