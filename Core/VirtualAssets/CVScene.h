#pragma once
// The virtual asset of a presentation's scene: its timeline runs from 0 to
// the end of its window and, when the presentation loops, wraps to 0.
#include "Core/VirtualAssets/SceneAttributeTable.h"
#include "Core/VirtualAssets/VAssetOf.h"

class PickContext;

class CVScene : public VAssetOf<CVScene, VAsset, SceneAttributeTable> {
public:
    explicit CVScene(const Publishable& data) : VAssetOf(data) {}
    CVScene(const CVScene& other) = default;

    void ApplyTimeSettings() override;

    TUVIK_SCENE_ATTRIBUTES(TUVIK_VASSET_TYPED_ACCESS)

    // The scene component's hit test; false without a component.
    virtual bool HitTest(PickContext* context);
};
