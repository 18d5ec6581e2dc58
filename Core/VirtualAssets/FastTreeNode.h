#pragma once
// A node of the trees the virtual assets stand in: ordered parents and
// children (not owned, compared by identity), a flag and a sort key. The
// base operations change one side of a link only, except the two clears.
#include "Core/Utility/PointerSet.h"

#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

class VTimeAspect;

class FastTreeNode {
public:
    FastTreeNode() = default;
    FastTreeNode(const FastTreeNode&) = delete;
    FastTreeNode& operator=(const FastTreeNode&) = delete;
    virtual ~FastTreeNode() = default;

    virtual void Reset();
    virtual void SetFlag(bool flag) { flag_ = flag; }
    virtual bool GetFlag() const { return flag_; }
    virtual void AddParent(FastTreeNode* node);
    virtual FastTreeNode* GetParent(int32_t index) const;
    virtual int32_t GetParentCount() const { return static_cast<int32_t>(parents_.size()); }
    virtual void RemoveParentAt(int32_t index);
    virtual void RemoveParent(FastTreeNode* node);
    virtual void ClearParents();
    virtual void AddChild(FastTreeNode* node);
    virtual FastTreeNode* GetChild(int32_t index) const;
    virtual bool HasChild(const FastTreeNode* node) const;
    // A hint that `node` is about to be looked up among the children or
    // added to them: a wide node asks for its place in the child set.
    void PrefetchChildIndex(const FastTreeNode* node) const noexcept
    {
        if (childIndex_)
            childIndex_->Prefetch(node);
    }
    virtual int32_t GetChildCount() const { return static_cast<int32_t>(children_.size()); }
    virtual void RemoveChildAt(int32_t index);
    virtual void RemoveChild(FastTreeNode* node);
    virtual void ClearChildren();
    // Stable, highest key first.
    virtual void SortChildren();
    virtual int32_t GetSortKey() const = 0;
    // This node as a time node, or null: what the per-frame time walk asks
    // of every child, cheaper than a dynamic cast.
    virtual VTimeAspect* AsTimeAspect() noexcept { return nullptr; }
    // AddChild at the place a stable sort of sorted children would give it:
    // the same order as AddChild then SortChildren, in logarithmic time.
    void InsertChildSorted(FastTreeNode* node);
    // Room for `count` more children, so that adding them moves no list or
    // index; the caller passes a count of children it really holds.
    void ReserveChildren(size_t count);

    // Whether `node` is this node or lies above it through first parents:
    // linking it below this node would close a cycle. A chain of first
    // parents longer than the depth limit counts as one.
    bool HasFirstParentAncestor(const FastTreeNode* node) const;
    // Whether `node` may become a child of this node: no cycle, and no path
    // through the two longer than the depth limit.
    bool CanTakeChild(const FastTreeNode* node) const;

private:
    // Levels above this node through first parents, at most one past the
    // depth limit. Kept from one call to the next until some node's first
    // parent changes: linking a file's chain asks it for every link.
    int32_t FirstParentDepth() const;
    // This node's first parent is about to change: its kept depth goes, and
    // every node's when it has nodes below it.
    void ForgetDepth() noexcept;
    // Levels below this node, at most one past `limit`.
    int32_t SubtreeHeight(int32_t limit) const;
    // Puts `node` into the child list at `at` and the wide node's set,
    // raising when it is a child already; the list and the set stay as
    // they were when either throws.
    void ListChildAt(std::vector<FastTreeNode*>::iterator at, FastTreeNode* node);
    // The wide node's set, made from the children listed now.
    void IndexChildren(size_t room);
    void UnindexChild(const FastTreeNode* node);

    bool flag_ = false;
    // FirstParentDepth's answer, valid while depthEra_ is the process's.
    mutable int32_t depth_ = 0;
    mutable uint64_t depthEra_ = 0;
    std::vector<FastTreeNode*> parents_;
    std::vector<FastTreeNode*> children_;
    // Wide nodes answer HasChild from a set: a file can put any number of
    // siblings under one parent.
    std::unique_ptr<PointerSet> childIndex_;
};
