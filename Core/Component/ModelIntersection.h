#pragma once
// The ray tests of picking: a ray against one triangle and a whole line
// against a box.
#include "Core/Utility/BoundingBox.h"
#include "Core/Utility/Vector3.h"

// On a hit `hit` receives (u, v, t) divided by the determinant. Points on an
// edge or a corner are no hit; a back face only counts when `twoSided`.
bool IntersectTriangle(bool twoSided, const Vector3& origin, const Vector3& direction, const Vector3& p0,
                       const Vector3& p1, const Vector3& p2, Vector3& hit);

// Whether the line through `origin` along `direction` (both ways) touches
// the box; never for an empty box or a zero direction.
bool IntersectLineBox(const Vector3& origin, const Vector3& direction, const BoundingBox& box);
