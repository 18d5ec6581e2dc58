#include "Core/VirtualAssets/FastTreeNode.h"

#include "Common/Code/QVExceptionClass.h"

#include <algorithm>

namespace {
constexpr HRESULT kNodeFault = MakeHResult(0x800455F4);

[[noreturn]] void RaiseNodeFault(int32_t line)
{
    ThrowQVException(u"Core\\VirtualAssets\\FastTreeNode", line, kNodeFault);
}

void CheckIndex(int32_t index, size_t count, int32_t line)
{
    if (index < 0 || static_cast<size_t>(index) >= count)
        RaiseNodeFault(line);
}
} // namespace

void FastTreeNode::Reset()
{
    parents_.clear();
    children_.clear();
    flag_ = false;
}

void FastTreeNode::AddParent(FastTreeNode* node)
{
    if (std::find(parents_.begin(), parents_.end(), node) != parents_.end())
        RaiseNodeFault(__LINE__);
    parents_.push_back(node);
}

FastTreeNode* FastTreeNode::GetParent(int32_t index) const
{
    CheckIndex(index, parents_.size(), __LINE__);
    return parents_[static_cast<size_t>(index)];
}

void FastTreeNode::RemoveParentAt(int32_t index)
{
    CheckIndex(index, parents_.size(), __LINE__);
    parents_.erase(parents_.begin() + index);
}

void FastTreeNode::RemoveParent(FastTreeNode* node)
{
    const auto found = std::find(parents_.begin(), parents_.end(), node);
    if (found == parents_.end())
        RaiseNodeFault(__LINE__);
    parents_.erase(found);
}

void FastTreeNode::ClearParents()
{
    for (FastTreeNode* parent : std::vector<FastTreeNode*>(parents_))
        parent->RemoveChild(this);
    parents_.clear();
}

void FastTreeNode::AddChild(FastTreeNode* node)
{
    if (HasChild(node))
        RaiseNodeFault(__LINE__);
    children_.push_back(node);
}

FastTreeNode* FastTreeNode::GetChild(int32_t index) const
{
    CheckIndex(index, children_.size(), __LINE__);
    return children_[static_cast<size_t>(index)];
}

bool FastTreeNode::HasChild(const FastTreeNode* node) const
{
    return std::find(children_.begin(), children_.end(), node) != children_.end();
}

void FastTreeNode::RemoveChildAt(int32_t index)
{
    CheckIndex(index, children_.size(), __LINE__);
    children_.erase(children_.begin() + index);
}

void FastTreeNode::RemoveChild(FastTreeNode* node)
{
    const auto found = std::find(children_.begin(), children_.end(), node);
    if (found == children_.end())
        RaiseNodeFault(__LINE__);
    children_.erase(found);
}

void FastTreeNode::ClearChildren()
{
    for (FastTreeNode* child : std::vector<FastTreeNode*>(children_))
        child->RemoveParent(this);
    children_.clear();
}

void FastTreeNode::SortChildren()
{
    std::stable_sort(children_.begin(), children_.end(),
                     [](const FastTreeNode* a, const FastTreeNode* b) { return a->GetSortKey() > b->GetSortKey(); });
}

bool FastTreeNode::HasFirstParentAncestor(const FastTreeNode* node) const
{
    // Bounded by the number of distinct nodes met, so a graph that already
    // holds a cycle cannot trap the walk.
    std::vector<const FastTreeNode*> seen;
    for (const FastTreeNode* at = this; at; at = at->parents_.empty() ? nullptr : at->parents_.front()) {
        if (at == node)
            return true;
        if (std::find(seen.begin(), seen.end(), at) != seen.end())
            return true;
        seen.push_back(at);
    }
    return false;
}
