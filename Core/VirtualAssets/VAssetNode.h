#pragma once
// The node of a virtual asset in the presentation's structure: its parent
// and children as authored (children kept by Priority, highest first) and
// the source id of the authored element it was made from.
#include "Core/Utility/Guid.h"
#include "Core/VirtualAssets/FastTreeNode.h"

class VAsset;

class VAssetNode final : public FastTreeNode {
public:
    explicit VAssetNode(VAsset& asset) : asset_(asset) {}
    ~VAssetNode() override;

    VAsset& GetAsset() const { return asset_; }
    void StoreFlag(bool flag) { FastTreeNode::SetFlag(flag); }

    void SetFlag(bool flag) override;
    int32_t GetSortKey() const override;

    void AddAssetParent(VAssetNode* node) { AddParent(node); }
    VAssetNode* GetFirstAssetParent() const { return static_cast<VAssetNode*>(GetParent(0)); }
    void RemoveAssetParent(VAssetNode* node) { RemoveParent(node); }
    void AttachAssetChild(VAssetNode* child);
    int32_t GetAssetChildCount() const { return GetChildCount(); }
    VAssetNode* GetAssetChild(int32_t index) const { return static_cast<VAssetNode*>(GetChild(index)); }
    void DetachAssetChild(VAssetNode* child);
    bool ContainsSourceId(const Guid& id) const;

    const Guid& GetSourceId() const { return sourceId_; }
    void SetSourceId(const Guid& id) { sourceId_ = id; }

private:
    VAsset& asset_;
    Guid sourceId_;
};
