/*
 * Gives two floats inline arithmetic in which the compound operators reuse the binary ones, so
 * each formula stands in one place. LengthSquared is the vector's Dot with itself.
 */
#pragma once
// A screen or texture coordinate. The compound operators answer a copy of
// the result.

class Vector2 {
public:
    Vector2() noexcept = default;
    Vector2(float x, float y) noexcept : x(x), y(y) {}

    // Exact comparison with no tolerance; a vector holding a NaN is unequal even to itself.
    bool operator==(const Vector2& other) const noexcept { return x == other.x && y == other.y; }
    bool operator!=(const Vector2& other) const noexcept { return !(*this == other); }

    Vector2 operator+(const Vector2& other) const noexcept { return {x + other.x, y + other.y}; }
    Vector2 operator-(const Vector2& other) const noexcept { return {x - other.x, y - other.y}; }
    Vector2 operator*(float s) const noexcept { return {x * s, y * s}; }
    // Multiplies by the reciprocal, so the last bit can differ from a true division, and a zero
    // divisor gives infinities or NaN.
    Vector2 operator/(float s) const noexcept { return *this * (1.0f / s); }
    // The result is a copy, so in (a += b) += c the second addition does not reach a.
    Vector2 operator+=(const Vector2& other) noexcept { return *this = *this + other; }
    Vector2 operator-=(const Vector2& other) noexcept { return *this = *this - other; }
    Vector2 operator*=(float s) noexcept { return *this = *this * s; }
    Vector2 operator/=(float s) noexcept { return *this = *this / s; }

    float LengthSquared() const noexcept { return Dot(*this); }
    float Length() const noexcept;
    float Dot(const Vector2& other) const noexcept { return x * other.x + y * other.y; }
    // Leaves vectors no longer than 1e-6 unchanged.
    void Normalize() noexcept;
    void Min(const Vector2& other) noexcept;
    void Max(const Vector2& other) noexcept;

    float x = 0.0f;
    float y = 0.0f;
};
