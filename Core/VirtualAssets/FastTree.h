#pragma once
// A walker over fast-tree nodes: a root and the flagged part of the tree
// below it flattened post-order, with a cursor.
#include "Core/VirtualAssets/FastTreeNode.h"

class FastTree {
public:
    FastTree() = default;
    FastTree(const FastTree&) = delete;
    FastTree& operator=(const FastTree&) = delete;
    virtual ~FastTree() = default;

    virtual void Clear();
    virtual void Rewind() { cursor_ = 0; }
    virtual void Seek(FastTreeNode* node);
    virtual void Next(FastTreeNode*& node);
    virtual int32_t GetCount(int32_t& count) const;
    virtual void SetRoot(FastTreeNode* node) { root_ = node; }
    virtual void GetRoot(FastTreeNode*& node) const { node = root_; }
    virtual void Rebuild();
    virtual void Collect(FastTreeNode* node);

protected:
    FastTreeNode* Root() const { return root_; }

private:
    FastTreeNode* root_ = nullptr;
    std::vector<FastTreeNode*> nodes_;
    size_t cursor_ = 0;
};
