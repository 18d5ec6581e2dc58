/*
 * Stores where a node's four value objects lie as one full pointer, to the position, plus three
 * 32-bit byte offsets from it.
 */
#include "Core/Component/NodeTransformState.h"

#include <cstdint>
#include <limits>

namespace {
// The distance from `from` to `to` in bytes, when an int32_t holds it.
bool DistanceOf(const void* from, const void* to, int32_t& distance) noexcept
{
    // As integers: the objects are unrelated.
    const std::intptr_t bytes = reinterpret_cast<std::intptr_t>(to) - reinterpret_cast<std::intptr_t>(from);
    // A distance outside the range leaves the output untouched.
    if (bytes < std::numeric_limits<int32_t>::min() || bytes > std::numeric_limits<int32_t>::max())
        return false;
    distance = static_cast<int32_t>(bytes);
    return true;
}
} // namespace

bool NodeTransformState::KeepValueObjects(const Vector3* scale, const Vector3* pivot, const EulerRotation* rotation,
                                          const Vector3* positionObject, uint64_t version) noexcept
{
    // Cleared first, because a failure may come after some offsets are overwritten; the null
    // position then marks them all as unknown.
    position = nullptr;
    if (!positionObject || !DistanceOf(positionObject, scale, scaleOffset) ||
        !DistanceOf(positionObject, pivot, pivotOffset) || !DistanceOf(positionObject, rotation, rotationOffset))
        return false;
    position = positionObject;
    valuesVersion = version;
    return true;
}
