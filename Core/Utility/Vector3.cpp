/*
 * Implements vector arithmetic, measurement and text conversion on the three stored floats.
 * Distances and lengths all come down to Dot, and the compound operators to the inline binary
 * ones. Assignment writes the components directly and does not go through the virtual Set.
 */
#include "Core/Utility/Vector3.h"

#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/NumberScanner.h"

#include <algorithm>
#include <cmath>

void Vector3::Get(float& x, float& y, float& z) const noexcept
{
    x = x_;
    y = y_;
    z = z_;
}

void Vector3::Set(float x, float y, float z) noexcept
{
    x_ = x;
    y_ = y;
    z_ = z;
}

float Vector3::Component(int32_t index) const noexcept
{
    switch (index) {
    case 0: return x_;
    case 1: return y_;
    case 2: return z_;
    default: return 12345.0f;
    }
}

bool Vector3::operator==(const Vector3& other) const noexcept
{
    return x_ == other.x_ && y_ == other.y_ && z_ == other.z_;
}

Vector3& Vector3::operator+=(const Vector3& other) noexcept { return *this = *this + other; }

Vector3& Vector3::operator-=(const Vector3& other) noexcept { return *this = *this - other; }

Vector3& Vector3::operator*=(float s) noexcept { return *this = *this * s; }

Vector3& Vector3::operator/=(float s) noexcept { return *this = *this * (1.0f / s); }

// Comparing squared distances gives the same order as comparing distances and spares the square
// root.
float Vector3::DistanceSquared(const Vector3& other) const noexcept { return (*this - other).LengthSquared(); }

float Vector3::Distance(const Vector3& other) const noexcept { return std::sqrt(DistanceSquared(other)); }

float Vector3::Dot(const Vector3& other) const noexcept { return x_ * other.x_ + y_ * other.y_ + z_ * other.z_; }

float Vector3::LengthSquared() const noexcept { return Dot(*this); }

float Vector3::Length() const noexcept { return std::sqrt(LengthSquared()); }

// The order of the operands sets the sign: (1,0,0) cross (0,1,0) gives (0,0,1), and swapping them
// gives (0,0,-1).
Vector3 Vector3::Cross(const Vector3& other) const noexcept
{
    return {y_ * other.z_ - other.y_ * z_, other.x_ * z_ - x_ * other.z_, other.y_ * x_ - other.x_ * y_};
}

void Vector3::Normalize() noexcept
{
    const float length = Length();
    if (length > 1e-6f)
        *this *= 1.0f / length;
}

// The whole right side is worked out before this vector changes. From 2 towards 6 with t 0.25 it
// is 2 + 1.5 - 0.5 = 3. t is not clamped, so values outside 0 to 1 extrapolate.
void Vector3::Lerp(const Vector3& other, float t) noexcept
{
    *this += other * t - *this * t;
}

WideString Vector3::ToString() const
{
    WideString text;
    WideString::Format(text, "%.6f %.6f %.6f", static_cast<double>(x_), static_cast<double>(y_),
                       static_cast<double>(z_));
    return text;
}

int32_t Vector3::FromString(const WideString& text)
{
    NumberScanner scanner(text);
    float* const components[] = {&x_, &y_, &z_};
    int32_t read = 0;
    for (float* component : components) {
        // Stops at the first failure, so the count also tells which components were read: 2 means
        // x and y.
        if (!scanner.ReadFloat(*component))
            break;
        ++read;
    }
    return read;
}
