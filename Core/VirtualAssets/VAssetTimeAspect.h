#pragma once
// The time aspect of a virtual asset: what activation, per-frame callbacks,
// parent time and event dispatch mean is answered by the asset.
#include "Core/VirtualAssets/VTimeAspect.h"

class VAsset;

class VAssetTimeAspect final : public VTimeAspect {
public:
    explicit VAssetTimeAspect(VAsset& asset) : asset_(asset) {}
    VAssetTimeAspect(VAsset& asset, const VAssetTimeAspect& other) : VTimeAspect(other), asset_(asset) {}

    VAsset& GetAsset() const { return asset_; }
    // The flag alone, without the asset's activation change.
    void StoreFlag(bool flag) { VTimeAspect::SetFlag(flag); }

    void SetFlag(bool flag) override;
    // Plain while no component outside the time cell is to be told.
    bool StepsPlainly() const override;
    const void* FramePeer() const override;
    int32_t GetSortKey() const override;
    void LinkTimeSubtree(VTimeAspect* child) override;
    void OnFrame() override;
    void SetParentTime(int32_t time) override;
    bool StepFrame(int32_t frameTime, int32_t parentTime, int32_t& childTime, bool collect,
                   std::vector<VTimeAspect*>& collected) override;
    void SetJumpTime(int32_t ms) override;
    void SuspendSelf() override;
    void ResumeSelf() override;
    bool WantsFrameCallback() const override;
    void DispatchEvent(CEvent* event) override;

    // The asset a time node belongs to, or null for another kind of node.
    static VAsset* AssetOf(FastTreeNode* node);

private:
    VAsset& asset_;
};
