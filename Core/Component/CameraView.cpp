/*
 * Keeps a snapshot of a camera and turns a window point into a world-space ray. MakePickRay works
 * from the copied values alone and does not test the valid flag, so Fill has to run first. The
 * point is taken back through the projection's scale into camera space, then through the camera's
 * world transform.
 */
#include "Core/Component/CameraView.h"

#include "Core/Component/PickContext.h"

void CameraView::Fill(const Matrix4x4& cameraWorld, const Matrix4x4& cameraProjection, const Rect& cameraViewport,
                      bool isOrthographic, float fieldOfView)
{
    worldTransform = cameraWorld;
    projection = cameraProjection;
    viewport = cameraViewport;
    orthographic = isOrthographic;
    fov = fieldOfView;
    valid = true;
}

void CameraView::MakePickRay(PickContext& pick) const
{
    // The strict test also turns away a viewport with no width or height, so the divisions below
    // do not meet a zero extent.
    if (!(viewport.left < pick.x && pick.x < viewport.right && viewport.top < pick.y && pick.y < viewport.bottom))
        return;
    const float width = static_cast<float>(viewport.Width());
    const float height = static_cast<float>(viewport.Height());
    const float dy = static_cast<float>(pick.y - viewport.top);
    Vector3 v(0.0f, 0.0f, 1.0f);
    // With a viewport from 0 to 800, x 600 gives 600 * 2 / 800 - 1 = 0.5 before the scale is
    // divided out; a scale of 0 or less leaves the coordinate at 0.
    if (projection.Get(0, 0) > 0.0f)
        v.SetX((static_cast<float>(pick.x - viewport.left) * 2.0f / width - 1.0f) / projection.Get(0, 0));
    if (projection.Get(1, 1) > 0.0f)
        v.SetY(-((dy * 2.0f / height - 1.0f) / projection.Get(1, 1)));
    // Orthographic rays start at the picked point and run parallel along the camera's third axis;
    // perspective rays all start at the camera's position and fan out.
    if (orthographic) {
        v.Transform(worldTransform, true);
        pick.rayOrigin = v;
        pick.rayDirection = Vector3(worldTransform.Get(2, 0), worldTransform.Get(2, 1), worldTransform.Get(2, 2));
    } else {
        pick.rayOrigin = Vector3(worldTransform.Get(3, 0), worldTransform.Get(3, 1), worldTransform.Get(3, 2));
        v.Transform(worldTransform, false);
        pick.rayDirection = v;
    }
}
