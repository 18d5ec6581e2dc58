#pragma once
// The base of the components placed in 3D space (Layer, Group, Model, Light,
// Camera, Sound): the transform attributes and their local and global
// matrices, the per-frame pushes and pops on the traversal stacks, two
// bounding-box display entries, the pick walk and the window-to-local
// mapping scripts use to drag a node.
#include "Core/Component/Asset.h"
#include "Core/Component/DisplayEntry.h"
#include "Core/Component/NodeTransformState.h"
#include "Core/Component/SceneSlotTable.h"
#include "Core/Utility/AttributeBase.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

#include <cstddef>
#include <memory>

class CameraView;
class NodePublishable;
class PickContext;

class CNode : public CAsset, public INodeComponent {
public:
    CNode(const char16_t* typeName, uint32_t typeCode);
    ~CNode() override;

    void Initialize(int32_t playerId, int32_t presentationId) override;
    void CopyFrom(const CAsset* other) override;
    bool Update(FrameContext& frame) override;
    void FinishUpdate(FrameContext& frame) override;
    FrameExtent FrameReadExtent() const override;

    // Answers whether the node was walked.
    virtual bool Traverse(PickContext& pick);
    void SetDisplayEntry(bool enabled, bool which, const Color* color) override;
    virtual void BuildLocalTransform();
    virtual void UpdateInteractiveFlag(FrameContext& frame);
    // Empties the node-type lists without detaching anything.
    virtual void ClearNodeChildLists();
    virtual SharedVector& GetPosition();
    virtual void SetPosition(const SharedVector& position);
    // All three outputs are required; otherwise nothing is written.
    virtual void GetRotationDegrees(float* x, float* y, float* z);
    virtual SharedRotation& GetRotation();
    // In place, without telling the data object's observer.
    virtual void SetRotationDegrees(float x, float y, float z);
    virtual void SetRotation(const SharedRotation& rotation);
    virtual SharedVector& GetScale();
    virtual void SetScale(const SharedVector& scale);
    virtual SharedVector& GetPivot();
    virtual void SetPivot(const SharedVector& pivot);
    virtual bool GetClickable();
    virtual void SetClickable(bool clickable);
    // The fraction this node multiplies into the opacity stack.
    virtual float* GetOpacityFraction();
    virtual void ReservedNodeOperation(void* /*argument*/) {}
    // The address holds while the trees keep their shape.
    virtual void GetGlobalTransform(Matrix4x4** out) { *out = &TransformState().world; }
    // Copies of the corners of the node's own box; either output may be null.
    virtual void GetBounds(Vector3* min, Vector3* max) const;
    // The XYZ forms read and write the shared values in place, silently; all
    // three outputs are required.
    virtual void GetPositionXYZ(float* x, float* y, float* z);
    virtual void SetPositionXYZ(float x, float y, float z);
    virtual void GetScaleXYZ(float* x, float* y, float* z);
    virtual void SetScaleXYZ(float x, float y, float z);
    virtual void GetPivotXYZ(float* x, float* y, float* z);
    virtual void SetPivotXYZ(float x, float y, float z);
    // Any null output raises 0x800455F0.
    virtual void GetTransformAttributes(Vector3** position, EulerRotation** rotation, Vector3** scale,
                                        Vector3** pivot);
    void WindowToLocal(int32_t x, int32_t y, float depthOffset, Vector3* out) override;

    // Whoever takes the address may write the matrix: the next update builds
    // it anew from the transform values. The address holds while the trees
    // keep their shape.
    void GetLocalTransform(Matrix4x4*& transform) override
    {
        NodeTransformState& state = TransformState();
        state.built = false;
        state.boxPlaced = false;
        transform = &state.local;
    }
    const Matrix4x4& GetLocalMatrix() const noexcept { return TransformState().local; }
    const Matrix4x4& GetGlobalMatrix() const noexcept { return TransformState().world; }
    float GetEffectiveOpacity() const noexcept { return opacity_; }
    const DisplayEntry& GetDisplayEntry(int32_t which) const { return displayEntries_[which == 0 ? 0 : 1]; }
    CameraView* GetCameraView() const noexcept { return cameraView_; }

protected:
    DisplayEntry& DisplayEntryAt(int32_t which) { return displayEntries_[which == 0 ? 0 : 1]; }
    // The inherited flag, or else whether a Behavior child handles the mouse.
    bool InheritedOrBehaviorInteractive(FrameContext& frame);
    // Whether a new data object is of the class this node reads it as.
    virtual bool AcceptsData(Publishable* data) const;
    // Raises, from `source`, unless the data object was accepted.
    void RequireAcceptedData(const char16_t* source, int32_t line) const
    {
        if (!dataAccepted_)
            Raise(source, line);
    }
    NodePublishable& NodeData() const;

private:
    // The box, in this node's space, placed into its parent's space by the
    // local transform (kept in the transform state).
    void PlaceBox(const BoundingBox& box);
    // Whether the state still knows where the value objects lie.
    static bool ValueObjectsKnown(const NodeTransformState& state) noexcept;
    void LookUpValueObjects(NodeTransformState& state);

    friend class SceneSlotTable;

    // The slot of the table that lists the node, else its own, made when
    // first written.
    NodeTransformState& TransformState()
    {
        return slotTable_ ? slotTable_->StateAt(slot_) : OwnTransform();
    }
    const NodeTransformState& TransformState() const noexcept
    {
        if (slotTable_)
            return slotTable_->StateAt(slot_);
        return ownTransform_ ? *ownTransform_ : UntransformedState();
    }
    NodeTransformState& OwnTransform();
    // What a node that was never walked reads: no values looked up, no
    // transform built.
    static const NodeTransformState& UntransformedState() noexcept;

    // Pointers first, then four-byte values, then flags: no padding between.
    uint64_t behaviorsShape_ = 0;
    // The table listing the node and its slot there; null while none does.
    SceneSlotTable* slotTable_ = nullptr;
    CameraView* cameraView_ = nullptr;
    // The state while no table lists the node; none while one does, and
    // none for a node never walked (a library's template): most nodes of a
    // large presentation would carry a second, unused copy.
    std::unique_ptr<NodeTransformState> ownTransform_;
    DisplayEntry displayEntries_[2];
    // Four bytes: a table never lists four billion nodes.
    uint32_t slot_ = 0;
    float opacity_ = 1.0f;
    float unitOpacity_ = 1.0f;
    // Whether the Behavior list was non-empty at trees' shape behaviorsShape_.
    bool behaviorsKnown_ = false;
    bool hasBehaviors_ = false;
    // The data object passed AcceptsData: NodeData may read it as its class.
    bool dataAccepted_ = false;
};
