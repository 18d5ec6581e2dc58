#pragma once
// An axis-aligned box held as its smallest and largest corners. The empty
// box has min = +FLT_MAX and max = -FLT_MAX on every axis, so merging
// anything into it gives that thing.
#include "Core/Utility/Vector3.h"

class Matrix4x4;

class BoundingBox {
public:
    BoundingBox() noexcept { Reset(); }
    // The box spanning two points, in any order.
    BoundingBox(const Vector3& a, const Vector3& b) noexcept;
    BoundingBox(const BoundingBox& other) noexcept = default;
    BoundingBox& operator=(const BoundingBox& other) noexcept = default;

    void Reset() noexcept;
    bool IsEmpty() const noexcept;
    void Merge(const BoundingBox& other) noexcept;
    void Include(const Vector3& point) noexcept;
    Vector3 GetCenter() const noexcept;
    Vector3 GetMin() const noexcept { return min_; }
    Vector3 GetMax() const noexcept { return max_; }
    // The axis-aligned box around the eight transformed corners; an empty
    // box stays empty.
    void Transform(const Matrix4x4& matrix) noexcept;

private:
    Vector3 min_;
    Vector3 max_;
};
