#pragma once
// The state the frame walk carries down and up the component tree: the
// stacks that nodes push in Update and pop in FinishUpdate, and the
// per-frame values the presentation fills in before the walk. The render
// context reads the tops when it is handed a render object.
#include "Core/Component/WalkStack.h"
#include "Core/RenderInterface/RenderTraversal.h"
#include "Core/Utility/BoundingBox.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Rect.h"
#include "Core/VirtualAssets/VAssetMediatorOwner.h"

#include <cstdint>

class IRenderContext;

class CTraversalStack final : public RenderTraversal {
public:
    CTraversalStack();
    CTraversalStack(const CTraversalStack&) = delete;
    CTraversalStack& operator=(const CTraversalStack&) = delete;
    ~CTraversalStack() = default;

    const Matrix4x4& WorldTransform() const override { return matrixStack.Top(); }
    Vector3 BoundsCenter() const override { return boundsStack.Top().GetCenter(); }
    int32_t LayerOrder() const override { return layerCount; }
    bool TransparentModel() const override { return modelStack.Top(); }

    // The end-of-tick check: the opacity stack is back to its seed alone and
    // its top is a fraction. Raises 0x80044465 otherwise.
    void CheckBalanced() const;

    WalkStack<BoundingBox> boundsStack{BoundingBox()};
    WalkStack<bool> interactiveStack{false};
    WalkStack<Matrix4x4> matrixStack{Matrix4x4()};
    WalkStack<float> opacityStack{1.0f};
    WalkStack<bool> inheritedInteractiveStack{false};
    BoundingBox nodeBounds;
    int32_t layerCount = 0;
    Rect viewport;
    Rect layerViewport;
    Rect renderRect;
    WalkStack<bool> modelStack{false};
    bool contextFlag = false;
    bool frameCallbacks = false;
    IRenderContext* renderContext = nullptr;
    float sceneScale = 1.0f;
    float sceneMin[3] = {};
    float sceneMax[3] = {};
    bool sceneFlag = false;
    // The presentation walking, through the interface the data layer
    // declares for it.
    VAssetMediatorOwner* presentation = nullptr;
};
