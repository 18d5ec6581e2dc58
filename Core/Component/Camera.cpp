/*
 * Computes a camera's projection each frame and can turn it toward a point. Update runs the node's
 * update first and then, if locked, aims the camera from the resulting global position.
 * FinishUpdate takes over the frame's rectangles, rebuilds the projection from them and makes this
 * the frame's current camera. FillRenderRecord and MakePickRay then work from that stored
 * projection. The settings live in the data object fetched by Initialize, and using them before
 * that raises.
 */
#include "Core/Component/Camera.h"

#include "Core/Component/CameraLens.h"
#include "Core/Component/CameraView.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Component/FrameContext.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/CameraPublishable.h"

#include <cmath>

namespace {
constexpr const char16_t* kCameraSource = u"Core\\Component\\Camera";
ComponentCreatorOf<CCamera> g_creatorOfCamera(kTypeCamera);

// Half a degree in radians as the float the field of view is scaled by; a
// little below pi/360, which the stored projections reflect.
constexpr float kHalfDegree = 0.0087265f;
} // namespace

CCamera::CCamera() : CNode(u"Camera", kTypeCamera) {}

void CCamera::Initialize(int32_t playerId, int32_t presentationId)
{
    CNode::Initialize(playerId, presentationId);
    cameraPublishable_ = dynamic_cast<CameraPublishable*>(GetPublishable());
    if (!cameraPublishable_)
        Raise(kCameraSource, __LINE__);
    // Reached only once the data object is known to exist.
    renderObject_.initialized = true;
}

CameraPublishable& CCamera::CameraData() const
{
    if (!cameraPublishable_)
        Raise(kCameraSource, __LINE__);
    return *cameraPublishable_;
}

void CCamera::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kCameraSource, __LINE__);
    // Another component type is ignored without an error. The rectangles and the projection are
    // not copied here; FinishUpdate fills them in.
    if (other->GetTypeCode() == kTypeCamera)
        CNode::CopyFrom(other);
}

Publishable* CCamera::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeCamera); }

void CCamera::FillRenderRecord(CameraRecord& record)
{
    record.projection = *GetProjectionMatrix();
    record.fogEnabled = GetFogEnable();
    // With fog off, the record's colour and distances keep whatever they held before.
    if (!record.fogEnabled)
        return;
    record.fogColor = *GetFogColor();
    record.fogNear = GetFogNear();
    record.fogFar = GetFogFar();
}

void CCamera::ReleaseRenderObject(RenderObject* object)
{
    if (object != &renderObject_)
        CNode::ReleaseRenderObject(object);
}

bool CCamera::Update(FrameContext& frame)
{
    if (!CNode::Update(frame))
        return false;
    // The lock alone is not enough: LookAt dereferences the point, so an empty one has to be ruled
    // out first.
    if (CameraData().GetLookAtLock() && !CameraData().GetLookAtPoint().IsEmpty())
        LookAt(frame);
    return true;
}

void CCamera::LookAt(FrameContext& frame)
{
    const Matrix4x4& world = GetGlobalMatrix();
    const Vector3& target = *CameraData().GetLookAtPoint();
    // Row 3 of the matrix holds the position. Since it is the global one, the look-at point is
    // read in world space too.
    const double dx = static_cast<double>(target.X()) - world.Get(3, 0);
    const double dy = static_cast<double>(target.Y()) - world.Get(3, 1);
    const double dz = static_cast<double>(target.Z()) - world.Get(3, 2);
    EulerRotation& rotation = *CameraData().GetRotation();
    // Pitch is negative for a target above the camera: 1 up and 1 ahead gives -45 degrees. A
    // target 1 to the side along +X with no depth gives a yaw of 90. A target at the camera's own
    // position gives zero angles, as atan2 accepts two zeros.
    rotation.SetXRadians(static_cast<float>(-std::atan2(dy, std::sqrt(dx * dx + dz * dz))));
    rotation.SetYRadians(static_cast<float>(std::atan2(dx, dz)));
    // Overwrites the stored rotation, so a locked camera loses any roll it was given.
    rotation.SetZRadians(0.0f);
    // Must come before the local matrix is read below, which would otherwise still hold the old
    // rotation.
    BuildLocalTransform();
    // The view the renderer takes; the global transform, and with it the
    // layer's pick ray, keeps the value placed by the node update.
    frame.traversal.matrixStack.Top() = lookAtBase_ * GetLocalMatrix();
}

void CCamera::FinishUpdate(FrameContext& frame)
{
    // The rectangles have to be stored first, as UpdateProjection reads the members and not the
    // frame.
    viewport_ = frame.traversal.layerViewport;
    renderRect_ = frame.traversal.renderRect;
    presentationViewport_ = frame.traversal.viewport;
    UpdateProjection();
    frame.currentCamera = this;
    CNode::FinishUpdate(frame);
}

void CCamera::UpdateProjection()
{
    if (viewport_.Width() <= 0 || viewport_.Height() <= 0)
        return;
    const bool orthographic = CameraData().GetOrthographic();
    // Puts the planes in order and keeps depth between them, so the divisions by their difference
    // below never meet zero. In perspective, near 0 and far 0 become 0.01 and 0.02.
    const ClipPlanes planes = HeldClipPlanes(CameraData().GetClipNear(), CameraData().GetClipFar(), orthographic);
    const float nearClip = planes.nearPlane;
    const float farClip = planes.farPlane;
    // The aspect is the render rectangle's, not the layer's.
    const float w = static_cast<float>(renderRect_.Width());
    const float h = static_cast<float>(renderRect_.Height());
    Matrix4x4& m = projectionMatrix_;
    m.SetIdentity();
    if (orthographic) {
        // One unit is one pixel of the render rectangle: at a width of 800 the scale is 0.0025,
        // which takes x = 400 to the edge at 1.
        m.At(0, 0) = 2.0f / w;
        m.At(1, 1) = 2.0f / h;
        m.At(2, 2) = -2.0f / (farClip - nearClip);
        m.At(3, 2) = (farClip + nearClip) / (farClip - nearClip);
        return;
    }
    // The cotangent of half the field of view. For 90 degrees it is about 1, and an 800 by 600
    // rectangle then gives about 0.75 across and 1 down.
    const float c = static_cast<float>(
        1.0 / std::tan(static_cast<double>(HeldFieldOfView(CameraData().GetFOV())) * static_cast<double>(kHalfDegree)));
    m.At(0, 0) = c / (w / h);
    m.At(1, 1) = c;
    m.At(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    // Feeds the negated depth into w for the perspective divide; the identity's 1 at (3, 3) must
    // be cleared for that.
    m.At(2, 3) = -1.0f;
    m.At(3, 2) = -2.0f * farClip * nearClip / (nearClip - farClip);
    m.At(3, 3) = 0.0f;
}

void CCamera::MakePickRay(PickContext& pick)
{
    CameraView live;
    // The field of view passes through the same limits as in UpdateProjection, so the ray and the
    // projection agree on it. The matrix and viewport are the ones last stored.
    live.Fill(GetGlobalMatrix(), projectionMatrix_, viewport_, GetOrthographic(), HeldFieldOfView(GetFOV()));
    live.MakePickRay(pick);
}

// Returns the data object's own holder by reference, so a caller can change the point in place.
SharedVector& CCamera::GetLookAtPoint() { return CameraData().GetLookAtPoint(); }
void CCamera::SetLookAtPoint(const SharedVector& point) { CameraData().SetLookAtPoint(point); }
bool CCamera::GetLookAtLock() { return CameraData().GetLookAtLock(); }
void CCamera::SetLookAtLock(bool lock) { CameraData().SetLookAtLock(lock); }
float CCamera::GetFOV() { return CameraData().GetFOV(); }
// Not limited here. UpdateProjection applies the limits when it uses the value, so 200 degrees
// would be drawn as 179.99.
void CCamera::SetFOV(float degrees) { CameraData().SetFOV(degrees); }
float CCamera::GetFogNear() { return CameraData().GetFogNear(); }
void CCamera::SetFogNear(float distance) { CameraData().SetFogNear(distance); }
float CCamera::GetFogFar() { return CameraData().GetFogFar(); }
void CCamera::SetFogFar(float distance) { CameraData().SetFogFar(distance); }
SharedColor& CCamera::GetFogColor() { return CameraData().GetFogColor(); }
void CCamera::SetFogColor(const SharedColor& color) { CameraData().SetFogColor(color); }
bool CCamera::GetFogEnable() { return CameraData().GetFogEnable(); }
void CCamera::SetFogEnable(bool enable) { CameraData().SetFogEnable(enable); }
int32_t CCamera::GetFogMode() { return CameraData().GetFogMode(); }
void CCamera::SetFogMode(int32_t mode) { CameraData().SetFogMode(mode); }
float CCamera::GetClipNear() { return CameraData().GetClipNear(); }
// The planes may be given in either order; they are sorted only where the projection is built.
void CCamera::SetClipNear(float distance) { CameraData().SetClipNear(distance); }
float CCamera::GetClipFar() { return CameraData().GetClipFar(); }
void CCamera::SetClipFar(float distance) { CameraData().SetClipFar(distance); }
bool CCamera::GetOrthographic() { return CameraData().GetOrthographic(); }
void CCamera::SetOrthographic(bool orthographic) { CameraData().SetOrthographic(orthographic); }
