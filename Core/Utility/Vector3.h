#pragma once
// A point, scale or direction of three floats. Get and Set are virtual so a
// rotation standing in for a vector answers them in degrees; everything else
// works on the stored components.
#include "Common/Code/WideString.h"
#include "Core/Utility/Matrix4x4.h"

#include <algorithm>
#include <cstdint>

class Vector3 {
public:
    Vector3() noexcept = default;
    Vector3(float x, float y, float z) noexcept : x_(x), y_(y), z_(z) {}
    Vector3(const Vector3& other) noexcept : x_(other.x_), y_(other.y_), z_(other.z_) {}
    virtual ~Vector3() = default;

    // Inline, like the arithmetic below: the frame walk copies and combines
    // boxes and points for every node.
    Vector3& operator=(const Vector3& other) noexcept
    {
        x_ = other.x_;
        y_ = other.y_;
        z_ = other.z_;
        return *this;
    }

    virtual void Get(float& x, float& y, float& z) const noexcept;
    virtual void Set(float x, float y, float z) noexcept;

    float X() const noexcept { return x_; }
    float Y() const noexcept { return y_; }
    float Z() const noexcept { return z_; }
    void SetX(float value) noexcept { x_ = value; }
    void SetY(float value) noexcept { y_ = value; }
    void SetZ(float value) noexcept { z_ = value; }
    // x, y, z for 0, 1, 2; any other index answers 12345.0.
    float Component(int32_t index) const noexcept;

    bool operator==(const Vector3& other) const noexcept;
    bool operator!=(const Vector3& other) const noexcept { return !(*this == other); }

    Vector3 operator+(const Vector3& other) const noexcept { return {x_ + other.x_, y_ + other.y_, z_ + other.z_}; }
    Vector3 operator-(const Vector3& other) const noexcept { return {x_ - other.x_, y_ - other.y_, z_ - other.z_}; }
    Vector3 operator*(float s) const noexcept { return {x_ * s, y_ * s, z_ * s}; }
    Vector3 operator/(float s) const noexcept { return *this * (1.0f / s); }
    Vector3& operator+=(const Vector3& other) noexcept;
    Vector3& operator-=(const Vector3& other) noexcept;
    Vector3& operator*=(float s) noexcept;
    Vector3& operator/=(float s) noexcept;

    float Distance(const Vector3& other) const noexcept;
    float DistanceSquared(const Vector3& other) const noexcept;
    float Dot(const Vector3& other) const noexcept;
    float LengthSquared() const noexcept;
    float Length() const noexcept;
    Vector3 Cross(const Vector3& other) const noexcept;
    // Leaves vectors no longer than 1e-6 unchanged.
    void Normalize() noexcept;
    // Inline: the frame walk merges a box for every node.
    void Min(const Vector3& other) noexcept
    {
        x_ = std::min(x_, other.x_);
        y_ = std::min(y_, other.y_);
        z_ = std::min(z_, other.z_);
    }
    void Max(const Vector3& other) noexcept
    {
        x_ = std::max(x_, other.x_);
        y_ = std::max(y_, other.y_);
        z_ = std::max(z_, other.z_);
    }
    void Lerp(const Vector3& other, float t) noexcept;
    // The row vector (x, y, z, w) times the matrix; w is 1 for a point, 0 for
    // a direction. No division by the resulting w.
    void Transform(const Matrix4x4& m, bool asPoint) noexcept
    {
        const float w = asPoint ? 1.0f : 0.0f;
        const float x = x_ * m.Get(0, 0) + y_ * m.Get(1, 0) + z_ * m.Get(2, 0) + w * m.Get(3, 0);
        const float y = x_ * m.Get(0, 1) + y_ * m.Get(1, 1) + z_ * m.Get(2, 1) + w * m.Get(3, 1);
        const float z = x_ * m.Get(0, 2) + y_ * m.Get(1, 2) + z_ * m.Get(2, 2) + w * m.Get(3, 2);
        x_ = x;
        y_ = y;
        z_ = z;
    }

    // "%.6f %.6f %.6f" whatever the process locale.
    WideString ToString() const;
    // Reads up to three numbers; components not read keep their values.
    // Answers how many were read.
    int32_t FromString(const WideString& text);

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
};
