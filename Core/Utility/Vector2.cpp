/*
 * Holds the out-of-line parts of Vector2: the length, scaling to unit length, and the
 * component-wise minimum and maximum.
 */
#include "Core/Utility/Vector2.h"

#include <algorithm>
#include <cmath>

float Vector2::Length() const noexcept { return std::sqrt(LengthSquared()); }

void Vector2::Normalize() noexcept
{
    const float length = Length();
    // A shorter vector has no dependable direction, and a zero one would divide by zero.
    if (length > 1e-6f)
        *this *= 1.0f / length;
}

void Vector2::Min(const Vector2& other) noexcept
{
    x = std::min(x, other.x);
    y = std::min(y, other.y);
}

void Vector2::Max(const Vector2& other) noexcept
{
    x = std::max(x, other.x);
    y = std::max(y, other.y);
}
