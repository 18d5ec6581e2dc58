#pragma once
// What a node's frame update keeps of its transform: where its value
// objects lie, the values its local transform was last built from, that
// transform, the world transform of the last frame that updated the node,
// and the last box it placed into its parent's space.
#include "Core/Utility/BoundingBox.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Vector3.h"

#include <array>
#include <cstdint>

struct NodeTransformState {
    // The node's data object holds these while the count of replaced value
    // objects stands at `valuesVersion` (TransformValueVersion); null until
    // looked up. Reading through them skips the holders' blocks.
    const Vector3* scale = nullptr;
    const Vector3* pivot = nullptr;
    const EulerRotation* rotation = nullptr;
    const Vector3* position = nullptr;
    uint64_t valuesVersion = 0;
    Matrix4x4 local;
    Matrix4x4 world;
    // Scale, pivot, rotation and position, in that order.
    std::array<float, 12> builtFrom{};
    // False until the local transform is built, and again once someone may
    // have written it: the next update builds it anew.
    bool built = false;
    // Whether `placedBox` is the box of corners `placedFrom` (smallest x, y,
    // z, then largest) transformed by `local`; a node and its children
    // mostly keep their boxes and their places from frame to frame.
    bool boxPlaced = false;
    std::array<float, 6> placedFrom{};
    BoundingBox placedBox;
};
