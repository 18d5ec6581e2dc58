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
    virtual ~FrameContext();
    FrameContext(const FrameContext&) = delete;
    FrameContext& operator=(const FrameContext&) = delete;

    CCamera* currentCamera = nullptr;
    CameraView* currentCameraView = nullptr;
    CTraversalStack traversal;

    // Where the update walk stands in each component it entered: the list
    // key and the index of the next child. Kept from frame to frame so a
    // steady walk allocates nothing. One owner of the listing: a component
    // on the path names this frame (CAsset::GetFrameContext) until it is
    // left, and one that goes away while listed has its step emptied here
    // (a null asset), which the walk leaves without finishing.
    struct UpdateStep {
        CAsset* asset;
        uint32_t key;
        size_t index;
    };
    const std::vector<UpdateStep>& UpdatePath() const noexcept { return updatePath_; }
    UpdateStep& CurrentStep() { return updatePath_.back(); }
    size_t PathDepth() const noexcept { return updatePath_.size(); }
    void EnterPath(CAsset& asset);
    // Takes the last step off; its component, or null when it went away.
    CAsset* LeavePath() noexcept;
    // Takes every step past `depth` off (a walk that failed).
    void CutPathTo(size_t depth) noexcept;
    // The component goes away: every step of it is emptied.
    void ForgetOnPath(const CAsset& asset) noexcept;
    // The components the update walk enters, in its order.
    SceneWalkOrder walkOrder;
    // The transform state of the nodes among them, in the same order.
    SceneSlotTable sceneSlots;

private:
    // Debug builds: ends the process when a listed component does not name
    // this frame.
    void CheckPathListing() const;

    std::vector<UpdateStep> updatePath_;
};
