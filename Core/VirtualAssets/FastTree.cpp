/*
 * Rebuild flattens the tree below the root into a list, children before their parent, and Next
 * hands that list out from the cursor. Setting a root leaves the old list in place until Rebuild
 * runs. Seeking an unlisted node or reading past the end raises.
 */
#include "Core/VirtualAssets/FastTree.h"

#include "Common/Code/QVExceptionClass.h"

#include <algorithm>

namespace {
[[noreturn]] void RaiseTreeFault(int32_t line)
{
    ThrowQVException(u"Core\\VirtualAssets\\FastTree", line, MakeHResult(0x800455F4));
}
} // namespace

void FastTree::Clear()
{
    root_ = nullptr;
    std::vector<FastTreeNode*>().swap(nodes_);
    cursor_ = 0;
}

void FastTree::Seek(FastTreeNode* node)
{
    const auto found = std::find(nodes_.begin(), nodes_.end(), node);
    if (found == nodes_.end())
        RaiseTreeFault(__LINE__);
    // The cursor rests on the node itself, so the following Next returns it.
    cursor_ = static_cast<size_t>(found - nodes_.begin());
}

void FastTree::Next(FastTreeNode*& node)
{
    if (cursor_ >= nodes_.size())
        RaiseTreeFault(__LINE__);
    node = nodes_[cursor_++];
}

int32_t FastTree::GetCount(int32_t& count) const
{
    count = static_cast<int32_t>(nodes_.size());
    return count;
}

void FastTree::Rebuild()
{
    nodes_.clear();
    Collect(root_);
    Rewind();
}

void FastTree::Collect(FastTreeNode* node)
{
    if (!node)
        return;
    const int32_t count = node->GetChildCount();
    // An unflagged node hides its whole subtree, flagged descendants included.
    if (!node->GetFlag())
        return;
    for (int32_t i = 0; i < count; ++i)
        Collect(node->GetChild(i));
    nodes_.push_back(node);
}
