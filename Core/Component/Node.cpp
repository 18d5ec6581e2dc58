/*
 * Places a scene node in its parent's space and carries matrices, opacity, bounds and
 * interactivity through the frame walk. Update builds the local matrix and pushes the node's
 * values on the walk's stacks; FinishUpdate, run after the children, pops them and merges the
 * node's box and interactive flag into its parent's entries. The matrix and the placed box are
 * cached and rebuilt when the values they came from differ. Picking and WindowToLocal rely on what
 * the last FinishUpdate left behind. The transform values live in the data object, which
 * Initialize must have accepted first.
 */
#include "Core/Component/Node.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/CameraView.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/OpacityProduct.h"
#include "Core/Component/PickContext.h"
#include "Core/RenderInterface/IRenderContext.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/NodePublishable.h"
#include "Core/VirtualAssets/TransformValueVersion.h"
#include "Core/VirtualAssets/TreeShapeVersion.h"

#include <array>
#include <cmath>
#include <utility>

namespace {
constexpr const char16_t* kNodeSource = u"Core\\Component\\Node";
// The top byte of a child list's key tells whether it is a list of nodes: 0x03000012 passes the
// mask test, 0x04000012 does not.
constexpr uint32_t kNodeKeyMask = 0xFF000000;
constexpr uint32_t kNodeKeyTop = 0x03000000;
// Half a degree in radians, as the view's field of view is halved with it.
constexpr double kHalfDegree = 0.008726646259972222;

// Takes its matrix by value, so the caller's own is left as it was.
Matrix4x4 Inverse(Matrix4x4 matrix)
{
    matrix.Invert();
    return matrix;
}
} // namespace

CNode::CNode(const char16_t* typeName, uint32_t typeCode) : CAsset(typeName, typeCode)
{
    // Entry 0 shows the node's own box, entry 1 the box of the node with its whole subtree.
    displayEntries_[0].color = ByteColor(200, 200, 200, 255);
    displayEntries_[1].color = ByteColor(100, 100, 100, 255);
}

CNode::~CNode()
{
    // The table must not keep a slot for a node that is gone.
    if (slotTable_)
        slotTable_->Forget(slot_);
    ClearNodeChildLists();
}

NodeTransformState& CNode::OwnTransform()
{
    if (!ownTransform_)
        ownTransform_ = std::make_unique<NodeTransformState>();
    return *ownTransform_;
}

const NodeTransformState& CNode::UntransformedState() noexcept
{
    // One constant instance serves every caller, so asking for it allocates no state for a node.
    static const NodeTransformState untransformed;
    return untransformed;
}

void CNode::Initialize(int32_t playerId, int32_t presentationId)
{
    // A new data object holds other value objects (a state not yet made
    // has looked none up).
    if (slotTable_ || ownTransform_)
        TransformState().position = nullptr;
    // Cleared before the base call, so that a failure there or a refused data object leaves
    // NodeData raising instead of casting an object of the wrong type.
    dataAccepted_ = false;
    CAsset::Initialize(playerId, presentationId);
    if (!AcceptsData(GetPublishable()))
        Raise(kNodeSource, __LINE__);
    dataAccepted_ = true;
}

bool CNode::AcceptsData(Publishable* data) const
{
    // A null object is refused as well. The static_cast in NodeData rests on this check.
    return dynamic_cast<NodePublishable*>(data) != nullptr;
}

NodePublishable& CNode::NodeData() const
{
    RequireAcceptedData(kNodeSource, __LINE__);
    return static_cast<NodePublishable&>(*HeldPublishable());
}

void CNode::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kNodeSource, __LINE__);
    const auto* node = dynamic_cast<const CNode*>(other);
    // Copying from itself or from something that is no scene node does nothing, while a null
    // source raises.
    if (!node || node == this || !(other->GetTypeCode() & kTypeFlagSceneNode))
        return;
    CAsset::CopyFrom(other);
    for (int32_t i = 0; i < 2; ++i)
        displayEntries_[i] = node->displayEntries_[i];
}

bool CNode::ValueObjectsKnown(const NodeTransformState& state) noexcept
{
    // The position pointer stands for all four: Initialize clears only this one to force a fresh
    // lookup.
    return state.position && state.valuesVersion == TransformValueVersion::Current();
}

void CNode::LookUpValueObjects(NodeTransformState& state)
{
    NodePublishable& data = NodeData();
    // Read before the getters run, so that a version they raise themselves leaves the state
    // outdated and is looked up again. Position and version are stored last, so a getter that
    // throws halfway does not leave the set looking complete.
    const uint64_t version = TransformValueVersion::Current();
    state.scale = &*data.GetScale();
    state.pivot = &*data.GetPivot();
    state.rotation = &*data.GetRotation();
    state.position = &*data.GetPosition();
    state.valuesVersion = version;
}

void CNode::BuildLocalTransform()
{
    NodeTransformState& state = TransformState();
    if (!ValueObjectsKnown(state))
        LookUpValueObjects(state);
    const Vector3& scale = *state.scale;
    const Vector3& pivot = *state.pivot;
    const EulerRotation& rotation = *state.rotation;
    const Vector3& position = *state.position;
    // The values are compared rather than a change flag kept, because setters such as
    // SetPositionXYZ write straight into the value objects and notify nobody. A NaN never equals
    // itself, so such a node is rebuilt at every call.
    const std::array<float, 12> inputs = {scale.X(),    scale.Y(),    scale.Z(),    pivot.X(),
                                          pivot.Y(),    pivot.Z(),    rotation.X(), rotation.Y(),
                                          rotation.Z(), position.X(), position.Y(), position.Z()};
    // Most nodes stand still: the matrix of the same values is the one built.
    if (state.built && inputs == state.builtFrom)
        return;
    // Scale, move the scaled pivot onto the origin, rotate, then place.
    state.local = Matrix4x4::ScaledRotatedPlaced(scale, pivot, rotation, position);
    state.builtFrom = inputs;
    state.built = true;
    // The placed box was made with the old matrix, so PlaceBox must redo it even if its corners
    // are the same.
    state.boxPlaced = false;
}

void CNode::UpdateInteractiveFlag(FrameContext& frame)
{
    CTraversalStack& walk = frame.traversal;
    SetInteractive(walk.inheritedInteractiveStack.Top());
    // Pushed again for the children, which gives FinishUpdate an entry of this node's own to pop.
    // The second stack starts with the node's own flag and is raised to true by any interactive
    // descendant.
    walk.inheritedInteractiveStack.Push(walk.inheritedInteractiveStack.Top());
    walk.interactiveStack.Push(IsInteractive());
}

bool CNode::InheritedOrBehaviorInteractive(FrameContext& frame)
{
    if (frame.traversal.inheritedInteractiveStack.Top())
        return true;
    // Whether it has Behavior children at all is kept while the trees keep
    // their shape: most nodes have none, and the list lives in a tree node
    // of its own.
    const uint64_t shape = TreeShapeVersion::Current();
    // Only the presence of Behavior children is cached. Their interactive flags can change without
    // a change of tree shape, so they are read at each call.
    if (!behaviorsKnown_ || behaviorsShape_ != shape) {
        hasBehaviors_ = !FindChildList(kTypeBehavior).empty();
        behaviorsShape_ = shape;
        behaviorsKnown_ = true;
    }
    if (!hasBehaviors_)
        return false;
    for (const CAsset* behavior : FindChildList(kTypeBehavior))
        if (behavior->IsInteractive())
            return true;
    return false;
}

bool CNode::Update(FrameContext& frame)
{
    // Nothing has been pushed at this point, so FinishUpdate may only follow an Update that
    // returned true: it pops one entry from each of the five stacks filled below.
    if (!CAsset::Update(frame))
        return false;
    BuildLocalTransform();
    UpdateInteractiveFlag(frame);
    CTraversalStack& walk = frame.traversal;
    NodeTransformState& state = TransformState();
    // The local matrix comes first in the product because translation sits in row 3: a node placed
    // at x = 1 under a parent at x = 10 gets 11 there.
    walk.matrixStack.Push(state.local * walk.matrixStack.Top());
    walk.opacityStack.Push(OpacityTimes(walk.opacityStack.Top(), *GetOpacityFraction()));
    state.world = walk.matrixStack.Top();
    opacity_ = walk.opacityStack.Top();
    // Starts as the node's own box in its own space; each child merges its placed box into it.
    walk.boundsStack.Push(displayEntries_[0].box);
    return true;
}

CAsset::FrameExtent CNode::FrameReadExtent() const
{
    // Every field of the node up to its unit opacity; the transform state
    // kept after it is read only while no walk lists the node.
    return {OffsetInComponent(&unitOpacity_ + 1), CAsset::FrameReadExtent().data};
}

void CNode::FinishUpdate(FrameContext& frame)
{
    CTraversalStack& walk = frame.traversal;
    // The children have finished by now, so the top holds the box of the whole subtree, still in
    // this node's space.
    displayEntries_[1].box = walk.boundsStack.Top();
    walk.nodeBounds = displayEntries_[0].box;
    SetSubtreeInteractive(walk.interactiveStack.Top());
    // An invalid or absent view leaves the previous one in place for WindowToLocal.
    if (frame.currentCameraView && frame.currentCameraView->valid)
        cameraView_ = frame.currentCameraView;
    CAsset::FinishUpdate(frame);
    // Must come before the pops: the items are added with the walk itself, whose top matrix and
    // opacity are still this node's.
    if (walk.renderContext) {
        for (DisplayEntry& entry : displayEntries_)
            if (entry.IsShown())
                walk.renderContext->AddRenderItems(&entry, &walk);
    }
    walk.matrixStack.Pop();
    walk.opacityStack.Pop();
    // The subtree box is brought into the parent's space before its entry goes; the new top is
    // then the parent's. A box from 0 to 1 on a node moved by 5 in x reaches the parent as 5 to 6.
    // Even the root needs an entry beneath its own to merge into.
    PlaceBox(walk.boundsStack.Top());
    walk.boundsStack.Pop();
    walk.boundsStack.Top().Merge(TransformState().placedBox);
    walk.inheritedInteractiveStack.Pop();
    const bool interactive = walk.interactiveStack.Top();
    walk.interactiveStack.Pop();
    // Only ever raised, never lowered, so one interactive descendant marks all its ancestors.
    if (interactive)
        walk.interactiveStack.Top() = true;
}

void CNode::PlaceBox(const BoundingBox& box)
{
    NodeTransformState& state = TransformState();
    const Vector3 low = box.GetMin();
    const Vector3 high = box.GetMax();
    const std::array<float, 6> corners = {low.X(), low.Y(), low.Z(), high.X(), high.Y(), high.Z()};
    // Equal corners are enough here because BuildLocalTransform clears boxPlaced whenever the
    // matrix changes.
    if (state.boxPlaced && corners == state.placedFrom)
        return;
    state.placedBox = box;
    state.placedBox.Transform(state.local);
    state.placedFrom = corners;
    state.boxPlaced = true;
}

bool CNode::Traverse(PickContext& pick)
{
    // The subtree flag dates from the last FinishUpdate; client mode does without it. A node that
    // fails is skipped together with everything below it, unless the pick is forced.
    const bool eligible = GetClickable() && GetActive() && (IsSubtreeInteractive() || IsClientMode()) &&
                          !IsSuppressed();
    if (!eligible && !pick.forced)
        return false;
    // While the children are visited the path leads from the pick's start to this node. It is
    // popped again below, so siblings see the path as it was.
    pick.path.push_back(this);
    for (const auto& [key, list] : std::as_const(*this).ChildLists()) {
        if ((key & kNodeKeyMask) != kNodeKeyTop)
            continue;
        // A child's answer is ignored: one that is not eligible does not stop its siblings or
        // change this node's result.
        for (size_t i = 0; i < list.size(); ++i)
            if (auto* node = dynamic_cast<CNode*>(list[i]))
                node->Traverse(pick);
    }
    if (!pick.path.empty())
        pick.path.pop_back();
    return true;
}

void CNode::SetDisplayEntry(bool enabled, bool which, const Color* color)
{
    // False selects the node's own box, true the subtree's. A null colour keeps the present one.
    DisplayEntry& entry = displayEntries_[which ? 1 : 0];
    entry.enabled = enabled;
    if (color)
        entry.color = *color;
}

void CNode::ClearNodeChildLists()
{
    if (std::as_const(*this).ChildLists().empty())
        return;
    // The lists are emptied but their keys stay, so the map is not altered while it is walked.
    for (auto& [key, list] : ChildLists())
        if ((key & kNodeKeyMask) == kNodeKeyTop)
            list.clear();
}

SharedVector& CNode::GetPosition() { return NodeData().GetPosition(); }
void CNode::SetPosition(const SharedVector& position) { NodeData().SetPosition(position); }
SharedRotation& CNode::GetRotation() { return NodeData().GetRotation(); }
void CNode::SetRotation(const SharedRotation& rotation) { NodeData().SetRotation(rotation); }
SharedVector& CNode::GetScale() { return NodeData().GetScale(); }
void CNode::SetScale(const SharedVector& scale) { NodeData().SetScale(scale); }
SharedVector& CNode::GetPivot() { return NodeData().GetPivot(); }
void CNode::SetPivot(const SharedVector& pivot) { NodeData().SetPivot(pivot); }
bool CNode::GetClickable() { return NodeData().GetClickable(); }
void CNode::SetClickable(bool clickable) { NodeData().SetClickable(clickable); }

void CNode::GetRotationDegrees(float* x, float* y, float* z)
{
    // One null pointer is enough for nothing to be written at all.
    if (!x || !y || !z)
        return;
    const EulerRotation& rotation = *NodeData().GetRotation();
    *x = rotation.GetXDegrees();
    *y = rotation.GetYDegrees();
    *z = rotation.GetZDegrees();
}

void CNode::SetRotationDegrees(float x, float y, float z) { NodeData().GetRotation()->SetDegrees(x, y, z); }

float* CNode::GetOpacityFraction()
{
    unitOpacity_ = 1.0f; // a caller may have written through the pointer
    return &unitOpacity_;
}

void CNode::GetBounds(Vector3* min, Vector3* max) const
{
    // This is the node's own box in its own space, without its children; either pointer may be
    // null.
    if (min)
        *min = displayEntries_[0].box.GetMin();
    if (max)
        *max = displayEntries_[0].box.GetMax();
}

namespace {
void ReadXYZ(const Vector3& value, float* x, float* y, float* z)
{
    if (!x || !y || !z)
        return;
    *x = value.X();
    *y = value.Y();
    *z = value.Z();
}
void WriteXYZ(Vector3& value, float x, float y, float z)
{
    value.SetX(x);
    value.SetY(y);
    value.SetZ(z);
}
} // namespace

void CNode::GetPositionXYZ(float* x, float* y, float* z) { ReadXYZ(*NodeData().GetPosition(), x, y, z); }
// Writes into the existing value object, so the matrix follows at the next Update, when
// BuildLocalTransform compares the values.
void CNode::SetPositionXYZ(float x, float y, float z) { WriteXYZ(*NodeData().GetPosition(), x, y, z); }
void CNode::GetScaleXYZ(float* x, float* y, float* z) { ReadXYZ(*NodeData().GetScale(), x, y, z); }
void CNode::SetScaleXYZ(float x, float y, float z) { WriteXYZ(*NodeData().GetScale(), x, y, z); }
void CNode::GetPivotXYZ(float* x, float* y, float* z) { ReadXYZ(*NodeData().GetPivot(), x, y, z); }
void CNode::SetPivotXYZ(float x, float y, float z) { WriteXYZ(*NodeData().GetPivot(), x, y, z); }

void CNode::GetTransformAttributes(Vector3** position, EulerRotation** rotation, Vector3** scale, Vector3** pivot)
{
    // All four are checked before anything is written. The caller receives the value objects
    // themselves, so writing through the pointers moves the node.
    if (!position || !rotation || !scale || !pivot)
        Raise(kNodeSource, __LINE__);
    NodePublishable& data = NodeData();
    *position = data.GetPosition().Get();
    *rotation = data.GetRotation().Get();
    *scale = data.GetScale().Get();
    *pivot = data.GetPivot().Get();
}

void CNode::WindowToLocal(int32_t x, int32_t y, float depthOffset, Vector3* out)
{
    if (!out)
        Raise(kNodeSource, __LINE__);
    // Until a valid view has been seen there is nothing to project with, and the node's present
    // position is the answer.
    if (!cameraView_ || !cameraView_->valid) {
        *out = *NodeData().GetPosition();
        return;
    }
    *out = Vector3();
    const CameraView& view = *cameraView_;
    const float w = static_cast<float>(view.viewport.Width());
    const float h = static_cast<float>(view.viewport.Height());
    // Without a parent the result stays the zero vector set above.
    if (!GetParent())
        return;
    // Window y grows downwards and scene y upwards, hence the sign; depth is the node's own z plus
    // the offset.
    if (view.orthographic) {
        *out = Vector3(static_cast<float>(x), -static_cast<float>(y), NodeData().GetPosition()->Z() + depthOffset);
        return;
    }
    const Matrix4x4& global = GetGlobalMatrix();
    const Vector3 world(global.Get(3, 0), global.Get(3, 1), global.Get(3, 2));
    const double half = static_cast<double>(view.fov) * kHalfDegree;
    // A viewport without width or height would divide by zero below and a zero field of view spans
    // nothing, so the node's global position is returned.
    if (half == 0.0 || w == 0.0f || h == 0.0f) {
        *out = world;
        return;
    }
    // Maps the viewport to -1 to 1 with 0 in the middle: in a width of 400, x = 300 gives 0.5.
    const float nx = (static_cast<float>(x) - w / 2) / (w / 2);
    const float ny = (static_cast<float>(y) - h / 2) / (h / 2);
    Vector3 inView = world;
    // The node's depth in the view sets how far one window step reaches, so a point dragged across
    // the window keeps its distance from the camera.
    inView.Transform(Inverse(view.worldTransform), true);
    const float d = inView.Z();
    const float tangent = static_cast<float>(std::tan(half));
    // The field of view is the vertical one, so x is widened by w / h. In a 400 by 200 viewport at
    // 90 degrees and depth 10, the window point (300, 50) gives nx 0.5, ny -0.5 and the view point
    // (10, 5). The depth offset changes z alone.
    Vector3 q(d * nx * tangent * w / h, -(d * ny) * tangent, d + depthOffset);
    q.Transform(view.worldTransform, true);
    // Brings the world point into the parent's space, the one the node's position is given in.
    // Under a parent that is no node it stays in world space.
    if (const auto* parent = dynamic_cast<const CNode*>(GetParent()))
        q.Transform(Inverse(parent->GetGlobalMatrix()), true);
    *out = q;
}
