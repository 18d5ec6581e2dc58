#include "Core/Component/CameraLens.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kNarrowestView = 0.01f;
constexpr float kWidestView = 179.99f;
// Far enough for any scene, near enough that the products of two planes in
// the projection stay within a float.
constexpr float kFarthestPlane = 1e18f;
constexpr float kNearestPlane = 0.01f;
constexpr float kThinnestDepthShare = 0.001f;
} // namespace

float HeldFieldOfView(float degrees) noexcept
{
    // NaN, which the checked numbers never let in, counts as the narrowest.
    if (!(degrees > kNarrowestView))
        return kNarrowestView;
    return std::min(degrees, kWidestView);
}

ClipPlanes HeldClipPlanes(float nearPlane, float farPlane, bool orthographic) noexcept
{
    const auto withinReach = [](float plane) {
        return std::isnan(plane) ? 0.0f : std::clamp(plane, -kFarthestPlane, kFarthestPlane);
    };
    float nearest = std::min(withinReach(nearPlane), withinReach(farPlane));
    float farthest = std::max(withinReach(nearPlane), withinReach(farPlane));
    // A perspective view has nothing to draw at or behind the eye.
    if (!orthographic)
        nearest = std::max(nearest, kNearestPlane);
    // Coinciding planes leave no depth between them.
    if (farthest <= nearest)
        farthest = nearest + std::max(kNearestPlane, std::fabs(nearest) * kThinnestDepthShare);
    return {nearest, farthest};
}
