/*
 * Checks two-component vector arithmetic, length, normalizing and component-wise minimum and
 * maximum on small numbers whose results are easy to work out by hand.
 */
#include "Core/Utility/Vector2.h"

#include <gtest/gtest.h>

namespace {

TEST(Vector2Test, ArithmeticAndCompoundResults)
{
    const Vector2 a(1, 2), b(3, -4);
    EXPECT_EQ(a + b, Vector2(4, -2));
    EXPECT_EQ(a - b, Vector2(-2, 6));
    EXPECT_EQ(a * 2.0f, Vector2(2, 4));
    EXPECT_EQ(a / 2.0f, Vector2(0.5f, 1));
    Vector2 c = a;
    // Keeps the value returned by the operator, so that it and the changed c are checked
    // separately.
    const Vector2 result = (c += b);
    EXPECT_EQ(result, Vector2(4, -2));
    EXPECT_EQ(c, result);
    EXPECT_EQ(c -= b, a);
    EXPECT_EQ(c *= 3.0f, Vector2(3, 6));
    EXPECT_EQ(c /= 3.0f, a);
    EXPECT_NE(a, b);
    EXPECT_FLOAT_EQ(a.Dot(b), 3 - 8);
    EXPECT_FLOAT_EQ(b.Length(), 5);
    EXPECT_FLOAT_EQ(b.LengthSquared(), 25);
}

TEST(Vector2Test, NormalizeMinAndMax)
{
    Vector2 v(3, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    // Too short to normalize, so it must stay as it is.
    Vector2 tiny(1e-7f, 0);
    tiny.Normalize();
    EXPECT_EQ(tiny, Vector2(1e-7f, 0));
    Vector2 low(1, 5), high(1, 5);
    low.Min(Vector2(2, -1));
    high.Max(Vector2(2, -1));
    EXPECT_EQ(low, Vector2(1, -1));
    EXPECT_EQ(high, Vector2(2, 5));
}

} // namespace
