#pragma once
// The lens values a camera's projection is built from. A camera keeps its
// field of view and clipping planes as written; where they would make the
// projection degenerate (infinite, mirrored, or with no depth between the
// planes) they are held here, so every frame is drawn through a finite
// projection.

// Degrees, held within 0.01 to 179.99: a field of view at or below 0 is
// drawn as the narrowest, one at or above 180 as the widest.
float HeldFieldOfView(float degrees) noexcept;

struct ClipPlanes {
    float nearPlane;
    float farPlane;
};

// Planes taken the right way round when inverted, each within 1e18 of the
// camera; a perspective near plane at least 0.01 in front of the camera;
// where the planes coincide, the far one a thousandth of the near one's
// distance beyond it (at least 0.01).
ClipPlanes HeldClipPlanes(float nearPlane, float farPlane, bool orthographic) noexcept;
