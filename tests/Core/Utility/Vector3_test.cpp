/*
 * Checks the three-component vector: component access, arithmetic, in-place operations, transforms
 * by a 4x4 matrix, and conversion to and from text. ExpectVector compares with a float tolerance
 * where rounding may occur, while EXPECT_EQ is used where the result must be exact. The text tests
 * also fix what FromString does with incomplete input: it returns how many components it read and
 * leaves the others alone.
 */
#include "Core/Utility/Vector3.h"

#include "Core/Utility/Matrix4x4.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void ExpectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.X(), x);
    EXPECT_FLOAT_EQ(v.Y(), y);
    EXPECT_FLOAT_EQ(v.Z(), z);
}

TEST(Vector3Test, ComponentsByIndexAndTheOutOfRangeAnswer)
{
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(v.Component(0), 1.0f);
    EXPECT_EQ(v.Component(1), 2.0f);
    EXPECT_EQ(v.Component(2), 3.0f);
    // An index outside 0 to 2 yields the fixed value 12345 and not a neighbouring component.
    EXPECT_EQ(v.Component(3), 12345.0f);
    EXPECT_EQ(v.Component(-1), 12345.0f);
}

TEST(Vector3Test, Arithmetic)
{
    const Vector3 a(1, 2, 3), b(4, -5, 6);
    ExpectVector(a + b, 5, -3, 9);
    ExpectVector(a - b, -3, 7, -3);
    ExpectVector(a * 2.0f, 2, 4, 6);
    ExpectVector(a / 4.0f, 0.25f, 0.5f, 0.75f);
    Vector3 c = a;
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
    // Halving and dividing by a half are exact in binary floating point, so c must equal b without
    // a tolerance.
    c *= 0.5f;
    c /= 0.5f;
    EXPECT_EQ(c, b);
    EXPECT_FLOAT_EQ(a.Dot(b), 4 - 10 + 18);
    ExpectVector(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)), 0, 0, 1);
    // Works out to (27, 6, -13); the negative component of b exposes a wrong sign or operand
    // order.
    ExpectVector(a.Cross(b), 2 * 6 - (-5) * 3, 4 * 3 - 1 * 6, -5 * 1 - 4 * 2);
    EXPECT_FLOAT_EQ(Vector3(3, 0, 4).Length(), 5.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 0, 4).LengthSquared(), 25.0f);
    EXPECT_FLOAT_EQ(Vector3(1, 1, 1).Distance(Vector3(4, 5, 1)), 5.0f);
    EXPECT_FLOAT_EQ(Vector3(1, 1, 1).DistanceSquared(Vector3(4, 5, 1)), 25.0f);
}

TEST(Vector3Test, DivisionByZeroFollowsFloatArithmetic)
{
    const Vector3 v = Vector3(1, -1, 0) / 0.0f;
    EXPECT_EQ(v.X(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(v.Y(), -std::numeric_limits<float>::infinity());
    // Zero divided by zero is NaN, which compares unequal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(v.Z()));
}

TEST(Vector3Test, NormalizeLeavesTinyVectorsAlone)
{
    Vector3 tiny(0, 0, 1e-7f);
    tiny.Normalize();
    EXPECT_EQ(tiny, Vector3(0, 0, 1e-7f));
    Vector3 v(3, 0, 4);
    v.Normalize();
    ExpectVector(v, 0.6f, 0, 0.8f);
}

TEST(Vector3Test, MinMaxAndLerpWorkInPlace)
{
    Vector3 low(1, 5, -2), high(1, 5, -2);
    low.Min(Vector3(0, 6, -3));
    high.Max(Vector3(0, 6, -3));
    EXPECT_EQ(low, Vector3(0, 5, -3));
    EXPECT_EQ(high, Vector3(1, 6, -2));
    Vector3 v(0, 10, 20);
    // Moves a quarter of the way to the target: x goes from 0 to 2.5, y stays at 10 and z drops
    // from 20 to 15.
    v.Lerp(Vector3(10, 10, 0), 0.25f);
    ExpectVector(v, 2.5f, 10, 15);
}

TEST(Vector3Test, TransformAsPointUsesTheTranslationAsDirectionIgnoresIt)
{
    // The default matrix must be the identity, since only its last row is filled in here. That row
    // holds the translation, so vectors multiply from the left.
    Matrix4x4 m;
    m.At(3, 0) = 10;
    m.At(3, 1) = 20;
    m.At(3, 2) = 30;
    Vector3 point(1, 2, 3), direction(1, 2, 3);
    point.Transform(m, true);
    direction.Transform(m, false);
    EXPECT_EQ(point, Vector3(11, 22, 33));
    EXPECT_EQ(direction, Vector3(1, 2, 3));
}

TEST(Vector3Test, TransformReadsAllOldComponentsBeforeStoring)
{
    // A swap of x and y: a transform that stored x before reading it for y
    // would give (2, 2, 3).
    const float swap[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Vector3 v(1, 2, 3);
    v.Transform(Matrix4x4(swap), true);
    EXPECT_EQ(v, Vector3(2, 1, 3));
}

TEST(Vector3Test, TextFormIsLocaleIndependent)
{
    EXPECT_EQ(Vector3(1, 2, 3).ToString(), WideString(u"1.000000 2.000000 3.000000"));
    EXPECT_EQ(Vector3(-0.5f, 1e6f, 0.1f).ToString(), WideString(u"-0.500000 1000000.000000 0.100000"));
}

TEST(Vector3Test, FromStringReadsWhatIsThereAndKeepsTheRest)
{
    // The expected fields list the vector after reading into (7, 8, 9). So "4 5" reads two numbers
    // and leaves z at 9, and in "1-2-3" each minus sign starts a new number.
    struct Case {
        const char16_t* text;
        int32_t read;
        float x, y, z;
    } cases[] = {
        {u"4.5 5 6", 3, 4.5f, 5, 6},
        {u"4 5", 2, 4, 5, 9},
        {u"  -1.25e1\t\n2.5  +3", 3, -12.5f, 2.5f, 3},
        {u"1-2-3", 3, 1, -2, -3},
        {u"", 0, 7, 8, 9},
        {u"abc 1 2", 0, 7, 8, 9},
        {u"1,5 2 3", 1, 1, 8, 9}, // a decimal comma is not a number's
        {u"1 \u0131 3", 1, 1, 8, 9}, // no faithful 8-bit form: the text ends there
        {u"1 2\u01003", 2, 1, 2, 9},
    };
    for (const Case& c : cases) {
        Vector3 v(7, 8, 9);
        EXPECT_EQ(v.FromString(WideString(c.text)), c.read) << Utf16ToUtf8Lossy(c.text);
        EXPECT_EQ(v, Vector3(c.x, c.y, c.z)) << Utf16ToUtf8Lossy(c.text);
    }
}

TEST(Vector3Test, FromStringOfItsOwnTextGivesTheVectorBack)
{
    // These components are exact in both binary and six decimals. A value such as one third would
    // lose digits in the text and not come back equal.
    const Vector3 original(-123.25f, 0.5f, 4096.0f);
    Vector3 copy;
    EXPECT_EQ(copy.FromString(original.ToString()), 3);
    EXPECT_EQ(copy, original);
}

} // namespace
