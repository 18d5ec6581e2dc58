#pragma once
// An axis-aligned box held as its smallest and largest corners. The empty
// box has min = +FLT_MAX and max = -FLT_MAX on every axis, so merging
// anything into it gives that thing.
#include "Core/Utility/Vector3.h"

class BoundingBox {
public:
    BoundingBox() noexcept { Reset(); }
    // The box spanning two points, in any order.
    BoundingBox(const Vector3& a, const Vector3& b) noexcept;
    BoundingBox(const BoundingBox& other) noexcept = default;
    BoundingBox& operator=(const BoundingBox& other) noexcept = default;

    void Reset() noexcept;
    bool IsEmpty() const noexcept;
    // Inline: the frame walk merges every node's box into its parent's.
    void Merge(const BoundingBox& other) noexcept
    {
        min_.Min(other.min_);
        max_.Max(other.max_);
    }
    void Include(const Vector3& point) noexcept;
    Vector3 GetCenter() const noexcept { return (min_ + max_) / 2.0f; }
    Vector3 GetMin() const noexcept { return min_; }
    Vector3 GetMax() const noexcept { return max_; }
    // The axis-aligned box around the eight transformed corners; an empty
    // box stays empty.
    void Transform(const Matrix4x4& matrix) noexcept;

private:
    Vector3 min_;
    Vector3 max_;
};
