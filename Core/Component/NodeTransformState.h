#pragma once
// What a node's frame update keeps of its transform: where its value
// objects lie, the values its local transform was last built from, that
// transform, the world transform of the last frame that updated the node,
// and the last box it placed into its parent's space. Every frame reads all
// of it: it fills exactly four cache lines.
#include "Core/Utility/BoundingBox.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Vector3.h"

#include <array>
#include <cstdint>

struct alignas(64) NodeTransformState {
    // The node's data object holds these while the count of replaced value
    // objects stands at `valuesVersion` (TransformValueVersion); unknown
    // while `position` is null. Reading through them skips the holders'
    // blocks.
    const Vector3* Scale() const noexcept { return Near<Vector3>(scaleOffset); }
    const Vector3* Pivot() const noexcept { return Near<Vector3>(pivotOffset); }
    const EulerRotation* Rotation() const noexcept { return Near<EulerRotation>(rotationOffset); }
    // Keeps the four; false, knowing none, when one lies too far from the
    // position for its distance to be kept.
    bool KeepValueObjects(const Vector3* scale, const Vector3* pivot, const EulerRotation* rotation,
                          const Vector3* positionObject, uint64_t version) noexcept;

    const Vector3* position = nullptr;
    // The others' distances in bytes from the position.
    int32_t scaleOffset = 0;
    int32_t pivotOffset = 0;
    int32_t rotationOffset = 0;
    // False until the local transform is built, and again once someone may
    // have written it: the next update builds it anew.
    bool built = false;
    // Whether `placedBox` is the node's subtree box as its display entry
    // holds it, transformed by `local`; a node and its children mostly keep
    // their boxes and their places from frame to frame.
    bool boxPlaced = false;
    uint64_t valuesVersion = 0;
    Matrix4x4 local;
    Matrix4x4 world;
    // Scale, pivot, rotation and position, in that order.
    std::array<float, 12> builtFrom{};
    BoundingBox placedBox;

private:
    template <typename T>
    const T* Near(int32_t offset) const noexcept
    {
        return reinterpret_cast<const T*>(reinterpret_cast<std::intptr_t>(position) + offset);
    }
};

static_assert(sizeof(NodeTransformState) == 256, "a node's transform state fills four cache lines");
