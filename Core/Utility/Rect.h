#pragma once
// A window or viewport rectangle in pixels; edges are inclusive for point
// tests.
#include <cstdint>

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const noexcept { return right - left; }
    int32_t Height() const noexcept { return bottom - top; }
    // Empty only when neither side has any extent.
    bool IsEmpty() const noexcept { return Width() <= 0 && Height() <= 0; }
    bool Contains(int32_t x, int32_t y) const noexcept { return left <= x && x <= right && top <= y && y <= bottom; }
    bool operator==(const Rect&) const = default;
};
