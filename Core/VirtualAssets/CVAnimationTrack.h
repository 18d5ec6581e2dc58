#pragma once
// The virtual asset of an animation track.
#include "Core/VirtualAssets/AnimationTrackAttributeTable.h"
#include "Core/VirtualAssets/VAssetOf.h"

class CKeyCurve;

class CVAnimationTrack : public VAssetOf<CVAnimationTrack, VAsset, AnimationTrackAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    // The component's curve (borrowed), or null.
    virtual CKeyCurve* GetKeyCurve();
};
