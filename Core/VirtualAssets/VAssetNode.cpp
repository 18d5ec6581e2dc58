/*
 * Keeps both ends of an authored parent and child link in step, while the asset behind the node
 * answers for the flag and the sort key.
 */
#include "Core/VirtualAssets/VAssetNode.h"

#include "Core/VirtualAssets/VAsset.h"

VAssetNode::~VAssetNode()
{
    try {
        ClearParents();
        ClearChildren();
    } catch (...) {
        // A one-sided link: the lists are dropped with the node.
    }
}

void VAssetNode::SetFlag(bool flag) { asset_.SetFlag(flag); }

int32_t VAssetNode::GetSortKey() const { return asset_.GetSortKey(); }

void VAssetNode::AttachAssetChild(VAssetNode* child)
{
    InsertChildSorted(child);
    child->AddAssetParent(this);
}

void VAssetNode::DetachAssetChild(VAssetNode* child)
{
    // Done while both links still stand, so the asset's answer to the change can still find its
    // parent.
    child->SetFlag(false);
    RemoveChild(child);
    child->RemoveAssetParent(this);
}

bool VAssetNode::ContainsSourceId(const Guid& id) const
{
    if (sourceId_ == id)
        return true;
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        if (GetAssetChild(i)->ContainsSourceId(id))
            return true;
    }
    return false;
}
