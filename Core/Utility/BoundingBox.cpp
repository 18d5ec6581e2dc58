#include "Core/Utility/BoundingBox.h"

#include "Core/Utility/Matrix4x4.h"

#include <algorithm>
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

void BoundingBox::Include(const Vector3& point) noexcept
{
    min_.Min(point);
    max_.Max(point);
}

void BoundingBox::Transform(const Matrix4x4& matrix) noexcept
{
    if (IsEmpty())
        return;
    // Each corner's coordinates are taken from the largest (true) or the
    // smallest corner; the corners are met in this order.
    static constexpr bool kFromMax[8][3] = {
        {true, true, true},   {false, false, false}, {false, true, true}, {true, false, true},
        {true, true, false},  {true, false, false},  {false, true, false}, {false, false, true},
    };
    const float lo[3] = {min_.X(), min_.Y(), min_.Z()};
    const float hi[3] = {max_.X(), max_.Y(), max_.Z()};
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const auto& corner : kFromMax) {
        const float x = corner[0] ? hi[0] : lo[0];
        const float y = corner[1] ? hi[1] : lo[1];
        const float z = corner[2] ? hi[2] : lo[2];
        // As Vector3::Transform of a point, in plain floats.
        for (int32_t axis = 0; axis < 3; ++axis) {
            const float value = x * matrix.Get(0, axis) + y * matrix.Get(1, axis) + z * matrix.Get(2, axis) +
                                1.0f * matrix.Get(3, axis);
            low[axis] = std::min(low[axis], value);
            high[axis] = std::max(high[axis], value);
        }
    }
    min_ = Vector3(low[0], low[1], low[2]);
    max_ = Vector3(high[0], high[1], high[2]);
}
