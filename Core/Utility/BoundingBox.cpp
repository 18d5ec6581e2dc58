#include "Core/Utility/BoundingBox.h"

#include <cfloat>

namespace {
// Made on demand so a box built during static initialisation sees them.
Vector3 EmptyMin() noexcept { return {FLT_MAX, FLT_MAX, FLT_MAX}; }
Vector3 EmptyMax() noexcept { return {-FLT_MAX, -FLT_MAX, -FLT_MAX}; }
} // namespace

BoundingBox::BoundingBox(const Vector3& a, const Vector3& b) noexcept : min_(a), max_(a)
{
    min_.Min(b);
    max_.Max(b);
}

void BoundingBox::Reset() noexcept
{
    min_ = EmptyMin();
    max_ = EmptyMax();
}

bool BoundingBox::IsEmpty() const noexcept { return min_ == EmptyMin() && max_ == EmptyMax(); }

void BoundingBox::Merge(const BoundingBox& other) noexcept
{
    min_.Min(other.min_);
    max_.Max(other.max_);
}

void BoundingBox::Include(const Vector3& point) noexcept
{
    min_.Min(point);
    max_.Max(point);
}

Vector3 BoundingBox::GetCenter() const noexcept { return (min_ + max_) / 2.0f; }

void BoundingBox::Transform(const Matrix4x4& matrix) noexcept
{
    if (IsEmpty())
        return;
    const Vector3& lo = min_;
    const Vector3& hi = max_;
    Vector3 corners[8] = {
        hi,
        lo,
        Vector3(lo.X(), hi.Y(), hi.Z()),
        Vector3(hi.X(), lo.Y(), hi.Z()),
        Vector3(hi.X(), hi.Y(), lo.Z()),
        Vector3(hi.X(), lo.Y(), lo.Z()),
        Vector3(lo.X(), hi.Y(), lo.Z()),
        Vector3(lo.X(), lo.Y(), hi.Z()),
    };
    Reset();
    for (Vector3& corner : corners) {
        corner.Transform(matrix, true);
        Include(corner);
    }
}
