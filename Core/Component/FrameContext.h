#pragma once
// The record one frame's walk hands down the tree: the camera the layers
// publish and the traversal state. Built once per presentation.
#include "Core/Component/TraversalStack.h"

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
};
