#include "Core/VirtualAssets/FastTreeNode.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/PrefetchAhead.h"
#include "Core/Utility/Prefetch.h"
#include "Core/Utility/PresentationLimits.h"
#include "Core/VirtualAssets/TreeShapeVersion.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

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

// How many children apart ClearChildren's hints run.
constexpr size_t kClearSpacing = 4;

// Children a node searches linearly before it keeps a set of them.
constexpr size_t kIndexedChildren = 32;

// Moves on whenever a node with nodes below it gets or loses its first
// parent, so every depth kept before is stale; 0 is never an era.
std::atomic<uint64_t> depthEra{1};
} // namespace

void FastTreeNode::ForgetDepth() noexcept
{
    depthEra_ = 0;
    if (!children_.empty())
        depthEra.fetch_add(1, std::memory_order_relaxed);
}

void FastTreeNode::Reset()
{
    TreeShapeVersion::Bump();
    ForgetDepth();
    parents_.clear();
    children_.clear();
    childIndex_.reset();
    flag_ = false;
}

void FastTreeNode::UnindexChild(const FastTreeNode* node)
{
    if (childIndex_)
        childIndex_->Erase(node);
}

void FastTreeNode::IndexChildren(size_t room)
{
    auto index = std::make_unique<PointerSet>();
    index->Reserve(std::max(room, children_.size()));
    for (const FastTreeNode* child : children_)
        index->Insert(child);
    childIndex_ = std::move(index);
}

void FastTreeNode::AddParent(FastTreeNode* node)
{
    if (std::find(parents_.begin(), parents_.end(), node) != parents_.end())
        RaiseNodeFault(__LINE__);
    if (parents_.empty())
        ForgetDepth();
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
    if (index == 0)
        ForgetDepth();
    parents_.erase(parents_.begin() + index);
}

void FastTreeNode::RemoveParent(FastTreeNode* node)
{
    const auto found = std::find(parents_.begin(), parents_.end(), node);
    if (found == parents_.end())
        RaiseNodeFault(__LINE__);
    if (found == parents_.begin())
        ForgetDepth();
    parents_.erase(found);
}

void FastTreeNode::ClearParents()
{
    for (FastTreeNode* parent : std::vector<FastTreeNode*>(parents_))
        parent->RemoveChild(this);
    ForgetDepth();
    parents_.clear();
}

void FastTreeNode::AddChild(FastTreeNode* node)
{
    ListChildAt(children_.end(), node);
    TreeShapeVersion::Bump();
}

void FastTreeNode::ListChildAt(std::vector<FastTreeNode*>::iterator at, FastTreeNode* node)
{
    if (!childIndex_) {
        if (std::find(children_.begin(), children_.end(), node) != children_.end())
            RaiseNodeFault(__LINE__);
        children_.insert(at, node);
        if (children_.size() >= kIndexedChildren)
            IndexChildren(children_.size());
        return;
    }
    // A wide node checks and indexes the child in one probe of its set.
    if (!childIndex_->Insert(node))
        RaiseNodeFault(__LINE__);
    try {
        children_.insert(at, node);
    } catch (...) {
        childIndex_->Erase(node);
        throw;
    }
}

void FastTreeNode::ReserveChildren(size_t count)
{
    // Growth stays geometric, so that many small reservations cost no more
    // than the adds alone.
    const size_t total = children_.size() + count;
    if (total > children_.capacity())
        children_.reserve(std::max(total, 2 * children_.capacity()));
    if (total < kIndexedChildren)
        return;
    if (!childIndex_)
        IndexChildren(total);
    else
        childIndex_->Reserve(total);
}

void FastTreeNode::InsertChildSorted(FastTreeNode* node)
{
    const int32_t key = node->GetSortKey();
    // Children mostly arrive in order (a file's links, equal priorities):
    // those go last without a search through the list.
    if (children_.empty() || children_.back()->GetSortKey() >= key) {
        ListChildAt(children_.end(), node);
    } else {
        const auto at = std::partition_point(children_.begin(), children_.end(),
                                             [key](const FastTreeNode* child) { return child->GetSortKey() >= key; });
        ListChildAt(at, node);
    }
    TreeShapeVersion::Bump();
}

FastTreeNode* FastTreeNode::GetChild(int32_t index) const
{
    CheckIndex(index, children_.size(), __LINE__);
    return children_[static_cast<size_t>(index)];
}

bool FastTreeNode::HasChild(const FastTreeNode* node) const
{
    if (childIndex_)
        return childIndex_->Contains(node);
    return std::find(children_.begin(), children_.end(), node) != children_.end();
}

void FastTreeNode::RemoveChildAt(int32_t index)
{
    CheckIndex(index, children_.size(), __LINE__);
    UnindexChild(children_[static_cast<size_t>(index)]);
    children_.erase(children_.begin() + index);
    TreeShapeVersion::Bump();
}

void FastTreeNode::RemoveChild(FastTreeNode* node)
{
    // From the back: teardown takes children last first.
    const auto found = std::find(children_.rbegin(), children_.rend(), node);
    if (found == children_.rend())
        RaiseNodeFault(__LINE__);
    UnindexChild(node);
    children_.erase(std::next(found).base());
    TreeShapeVersion::Bump();
}

void FastTreeNode::ClearChildren()
{
    // A wide node's children lie all over the heap: each is asked for a few
    // children ahead, then its list of parents.
    const std::vector<FastTreeNode*> children(children_);
    ForEachPrefetchingAhead<kClearSpacing>(
        children, [this](FastTreeNode* child) { child->RemoveParent(this); },
        [](const FastTreeNode* child) __attribute__((always_inline)) { PrefetchObject(child); },
        [](const FastTreeNode* child) __attribute__((always_inline)) { PrefetchLines<1>(child->parents_.data()); });
    children_.clear();
    childIndex_.reset();
    TreeShapeVersion::Bump();
}

void FastTreeNode::SortChildren()
{
    TreeShapeVersion::Bump();
    std::stable_sort(children_.begin(), children_.end(),
                     [](const FastTreeNode* a, const FastTreeNode* b) { return a->GetSortKey() > b->GetSortKey(); });
}

bool FastTreeNode::HasFirstParentAncestor(const FastTreeNode* node) const
{
    // Bounded by the depth limit, so a graph that already holds a cycle
    // cannot trap the walk.
    int32_t steps = 0;
    for (const FastTreeNode* at = this; at; at = at->parents_.empty() ? nullptr : at->parents_.front()) {
        if (at == node || ++steps > kMaxTreeDepth + 1)
            return true;
    }
    return false;
}

int32_t FastTreeNode::FirstParentDepth() const
{
    // Up to the first node whose depth is kept, or the top, then the
    // depths of the nodes passed are kept on the way down. Past the limit
    // (a graph may hold a cycle already) nothing is kept.
    const uint64_t era = depthEra.load(std::memory_order_relaxed);
    std::array<const FastTreeNode*, kMaxTreeDepth + 1> passed{};
    size_t count = 0;
    const FastTreeNode* at = this;
    int32_t depth = 0;
    while (at->depthEra_ != era) {
        if (at->parents_.empty()) {
            at->depth_ = 0;
            at->depthEra_ = era;
            break;
        }
        if (count == passed.size())
            return kMaxTreeDepth + 1;
        passed[count++] = at;
        at = at->parents_.front();
    }
    depth = at->depth_;
    while (count > 0) {
        depth = std::min(depth + 1, kMaxTreeDepth + 1);
        const FastTreeNode* below = passed[--count];
        below->depth_ = depth;
        below->depthEra_ = era;
    }
    return depth;
}

int32_t FastTreeNode::SubtreeHeight(int32_t limit) const
{
    // A leaf, as most nodes a load links are, needs no walk.
    if (children_.empty())
        return 0;
    // Depth first with an explicit stack; the walk stops as soon as the
    // limit is passed, so it never goes deeper than limit + 1.
    std::vector<std::pair<const FastTreeNode*, int32_t>> pending{{this, 0}};
    int32_t height = 0;
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        if (height > limit)
            return height;
        for (const FastTreeNode* child : node->children_)
            pending.emplace_back(child, level + 1);
    }
    return height;
}

bool FastTreeNode::CanTakeChild(const FastTreeNode* node) const
{
    // The kept depth answers first: a chain cut at the limit refuses each
    // further link without walking the limit's length up to the top.
    const int32_t room = kMaxTreeDepth - FirstParentDepth() - 1;
    if (room < 0 || HasFirstParentAncestor(node))
        return false;
    return node->SubtreeHeight(room) <= room;
}
