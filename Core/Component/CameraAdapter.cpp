/*
 * Forwards camera properties to the component one by one, so the checks and limits are those of
 * CCamera and its projection code. The point and the colour differ from the rest: the camera holds
 * them in shared holders, while the adapter deals in the plain values inside.
 */
#include "Core/Component/CameraAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Camera.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Vector3.h"

namespace {
AdapterCreatorOf<CCameraAdapter, CCamera> g_adapterCreatorOfCameraAdapter(kTypeCamera);
} // namespace

// The pointer is kept a second time with its exact type, so the calls below need no cast.
CCameraAdapter::CCameraAdapter(CCamera* component) : CNodeAdapter(component), typed_(component) {}
// A reference to the camera's live vector, not a copy: writing through it moves the point.
Vector3& CCameraAdapter::GetLookAtPoint() { return *typed_->GetLookAtPoint(); }
// Overwrites the value inside the holder and leaves the holder in place, unlike
// CCamera::SetLookAtPoint, which hands over another holder.
void CCameraAdapter::SetLookAtPoint(const Vector3& value) { *typed_->GetLookAtPoint() = value; }
bool CCameraAdapter::GetLookAtLock() { return typed_->GetLookAtLock(); }
void CCameraAdapter::SetLookAtLock(bool value) { typed_->SetLookAtLock(value); }
float CCameraAdapter::GetFOV() { return typed_->GetFOV(); }
// Passed on without a limit; a changed angle shows once the camera next rebuilds its projection.
void CCameraAdapter::SetFOV(float value) { typed_->SetFOV(value); }
float CCameraAdapter::GetFogNear() { return typed_->GetFogNear(); }
void CCameraAdapter::SetFogNear(float value) { typed_->SetFogNear(value); }
float CCameraAdapter::GetFogFar() { return typed_->GetFogFar(); }
void CCameraAdapter::SetFogFar(float value) { typed_->SetFogFar(value); }
Color& CCameraAdapter::GetFogColor() { return *typed_->GetFogColor(); }
// Written in place like the look-at point, so a reference obtained from GetFogColor sees the new
// colour.
void CCameraAdapter::SetFogColor(const Color& value) { *typed_->GetFogColor() = value; }
bool CCameraAdapter::GetFogEnable() { return typed_->GetFogEnable(); }
void CCameraAdapter::SetFogEnable(bool value) { typed_->SetFogEnable(value); }
int32_t CCameraAdapter::GetFogMode() { return typed_->GetFogMode(); }
void CCameraAdapter::SetFogMode(int32_t value) { typed_->SetFogMode(value); }
float CCameraAdapter::GetClipNear() { return typed_->GetClipNear(); }
void CCameraAdapter::SetClipNear(float value) { typed_->SetClipNear(value); }
float CCameraAdapter::GetClipFar() { return typed_->GetClipFar(); }
void CCameraAdapter::SetClipFar(float value) { typed_->SetClipFar(value); }
bool CCameraAdapter::GetOrthographic() { return typed_->GetOrthographic(); }
void CCameraAdapter::SetOrthographic(bool value) { typed_->SetOrthographic(value); }

