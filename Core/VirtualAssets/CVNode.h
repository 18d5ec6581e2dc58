#pragma once
// The base of the scene-node virtual assets: the node attributes' typed
// access and the node component's transform, display and picking hooks.
#include "Core/VirtualAssets/NodePublishable.h"
#include "Core/VirtualAssets/VAssetOf.h"

class Color;
class Matrix4x4;
class Vector3;

class CVNode : public VAsset {
public:
    using VAsset::VAsset;
    CVNode(const CVNode& other) = default;

    TUVIK_NODE_ATTRIBUTES(TUVIK_VASSET_TYPED_ACCESS)

    virtual void GetLocalTransform(Matrix4x4*& transform);
    virtual void SetDisplayEntry(bool enabled, bool which, const Color* color);
    virtual void WindowToLocal(int32_t x, int32_t y, float depthOffset, Vector3* out);
};
