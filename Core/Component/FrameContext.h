#pragma once
// The record one frame's walk hands down the tree: the camera the layers
// publish and the traversal state. Built once per presentation.
#include "Core/Component/SceneSlotTable.h"
#include "Core/Component/SceneWalkOrder.h"
#include "Core/Component/TraversalStack.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CAsset;
class CCamera;
class CameraView;

class FrameContext {
public:
    FrameContext() = default;
    virtual ~FrameContext() = default;
    FrameContext(const FrameContext&) = delete;
    FrameContext& operator=(const FrameContext&) = delete;

    CCamera* currentCamera = nullptr;
    CameraView* currentCameraView = nullptr;
    CTraversalStack traversal;

    // Where the update walk stands in each component it entered: the list
    // key and the index of the next child. Kept from frame to frame so a
    // steady walk allocates nothing.
    struct UpdateStep {
        CAsset* asset;
        uint32_t key;
        size_t index;
    };
    std::vector<UpdateStep> updatePath;
    // The components the update walk enters, in its order.
    SceneWalkOrder walkOrder;
    // The transform state of the nodes among them, in the same order.
    SceneSlotTable sceneSlots;
};
