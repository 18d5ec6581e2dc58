#pragma once
// What a layer keeps of its camera for drawing and picking: the camera's
// world transform, projection, viewport and lens, copied each frame.
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Rect.h"

class PickContext;

class CameraView {
public:
    // Copies the camera's values and marks the view valid.
    void Fill(const Matrix4x4& cameraWorld, const Matrix4x4& cameraProjection, const Rect& cameraViewport,
              bool isOrthographic, float fieldOfView);
    // Sets the pick context's ray through its window point; nothing when the
    // point is not strictly inside the viewport.
    void MakePickRay(PickContext& pick) const;

    Matrix4x4 worldTransform;
    Matrix4x4 projection;
    Rect viewport;
    bool orthographic = false;
    float fov = 0.0f;
    bool valid = false;
};
