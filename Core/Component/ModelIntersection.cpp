/*
 * Answers two picking questions in single precision: whether a ray hits a triangle, and whether an
 * endless line meets a box. The triangle test compares undivided terms and divides only once a hit
 * is certain; the box test tries the faces one by one until one is crossed. Neither keeps any
 * state between calls.
 */
#include "Core/Component/ModelIntersection.h"

namespace {
constexpr float kEpsilon = 1.1920929e-7f;

float Axis(const Vector3& v, int axis) noexcept { return v.Component(axis); }

// Whether the line crosses the plane `axis` = `plane` within the face.
bool CrossesFace(const Vector3& o, const Vector3& d, int axis, float plane, const Vector3& min, const Vector3& max)
{
    // The caller must have ruled out a zero direction on this axis. A negative k is accepted,
    // which is what makes the test cover the line both ways.
    const float k = (plane - Axis(o, axis)) / Axis(d, axis);
    for (int other = 0; other < 3; ++other) {
        if (other == axis)
            continue;
        const float at = Axis(o, other) + k * Axis(d, other);
        // Negated so that a NaN counts as a miss; a point exactly on the rim of the face passes.
        if (!(at >= Axis(min, other) && at <= Axis(max, other)))
            return false;
    }
    return true;
}
} // namespace

bool IntersectTriangle(bool twoSided, const Vector3& origin, const Vector3& direction, const Vector3& p0,
                       const Vector3& p1, const Vector3& p2, Vector3& hit)
{
    const Vector3 s = origin - p0;
    if (s.Dot(direction) >= 0.0f)
        return false;
    const Vector3 e1 = p1 - p0;
    const Vector3 e2 = p2 - p0;
    const Vector3 p = direction.Cross(e2);
    const float det = e1.Dot(p);
    const float u = s.Dot(p);
    const Vector3 q = s.Cross(e1);
    const float v = direction.Dot(q);
    // u and v still carry the factor det. With direction (0,0,1), s (0.25,0.25,-1), e1 (0,1,0) and
    // e2 (1,0,0), det is 1 and u, v, t are 0.25, 0.25, 1. Swapping e1 and e2 turns every sign, so
    // the back-face branch mirrors the comparisons.
    if (det > kEpsilon) {
        if (!(u > 0.0f && u < det) || !(v > 0.0f && u + v < det))
            return false;
    } else if (twoSided && det < -kEpsilon) {
        if (!(u < 0.0f && u > det) || !(v < 0.0f && u + v > det))
            return false;
    } else {
        return false;
    }
    const float t = e2.Dot(q);
    const float inverse = 1.0f / det;
    hit.Set(u * inverse, v * inverse, t * inverse);
    return true;
}

bool IntersectLineBox(const Vector3& origin, const Vector3& direction, const BoundingBox& box)
{
    if (box.IsEmpty())
        return false;
    const Vector3 min = box.GetMin();
    const Vector3 max = box.GetMax();
    // z first, its lower plane first; x and y their upper plane first.
    constexpr int kAxes[3] = {2, 0, 1};
    for (int axis : kAxes) {
        // Parallel to these two faces, the line would divide by zero. Nothing is lost: a line
        // through the box also crosses a face on an axis it moves along.
        if (Axis(direction, axis) == 0.0f)
            continue;
        const float first = axis == 2 ? Axis(min, axis) : Axis(max, axis);
        const float second = axis == 2 ? Axis(max, axis) : Axis(min, axis);
        if (CrossesFace(origin, direction, axis, first, min, max) ||
            CrossesFace(origin, direction, axis, second, min, max))
            return true;
    }
    return false;
}
