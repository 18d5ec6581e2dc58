#pragma once
// A point of the unit-diameter circle in the plane y = 0 that the cone and
// the cylinder go around: point k of `segments`, at t = k / segments of the
// way round.
#include <cmath>
#include <cstdint>

struct CirclePoint {
    float t;
    float x;
    float z;
};

inline CirclePoint PointOnCircle(int32_t k, int32_t segments)
{
    constexpr float kTwoPi = 6.2831855f;
    const float t = static_cast<float>(k) / static_cast<float>(segments);
    const double theta = static_cast<double>(t * kTwoPi);
    return {t, static_cast<float>(0.5 * std::sin(theta)), static_cast<float>(0.5 * std::cos(theta))};
}
