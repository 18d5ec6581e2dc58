/*
 * Checks a 4x4 float matrix that treats points as row vectors, with the translation in row 3. Each
 * Translate, Scale or Rotate call adds a step after those already in the matrix, so the order of
 * calls is the order in which a point meets them. Tests on whole-number elements compare exactly,
 * while those with turned points or general inverses allow a small tolerance. Inversion works in
 * place and reports refusal by returning zero.
 */
#include "Core/Utility/Matrix4x4.h"

#include "Core/Utility/EulerRotation.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Rounded to float, this is not exactly a quarter turn: its cosine is about -4e-8 instead of 0, so
// turned points need a tolerance.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Works on its own copy of the point, since Transform changes the vector in place. Called this
// way, the translation row takes part in the result.
Vector3 TransformPoint(const Matrix4x4& m, Vector3 point)
{
    point.Transform(m, true);
    return point;
}

void ExpectNear(const Vector3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.X(), x, tolerance);
    EXPECT_NEAR(v.Y(), y, tolerance);
    EXPECT_NEAR(v.Z(), z, tolerance);
}

// Element (r, c) is start + 4r + c. All sixteen differ, so a swapped or misplaced element shows,
// and they are small whole numbers that float holds exactly.
Matrix4x4 Sequential(float start)
{
    float elements[16];
    for (int i = 0; i < 16; ++i)
        elements[i] = start + static_cast<float>(i);
    return Matrix4x4(elements);
}

TEST(Matrix4x4Test, DefaultIsIdentityUntilTranslated)
{
    Matrix4x4 m;
    EXPECT_TRUE(m.IsIdentity());
    m.Translate(1, 2, 3);
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_EQ(m.Get(3, 0), 1.0f);
    EXPECT_EQ(m.Get(3, 1), 2.0f);
    EXPECT_EQ(m.Get(3, 2), 3.0f);
    m.SetIdentity();
    EXPECT_TRUE(m.IsIdentity());
    m.SetZero();
    // The identity minus itself gives an all-zero matrix to compare with.
    EXPECT_EQ(m, Matrix4x4() - Matrix4x4());
}

// Row 2, column 1 is element 2 * 4 + 1 = 9; with columns stored first it would be 6.
TEST(Matrix4x4Test, ElementsAreRowMajor)
{
    const Matrix4x4 m = Sequential(0);
    EXPECT_EQ(m.Get(0, 3), 3.0f);
    EXPECT_EQ(m.Get(2, 1), 9.0f);
    Matrix4x4 t = m;
    t.Transpose();
    EXPECT_EQ(t.Get(3, 0), 3.0f);
    EXPECT_EQ(t.Get(1, 2), 9.0f);
    t.Transpose();
    EXPECT_EQ(t, m);
}

TEST(Matrix4x4Test, ElementwiseSumAndDifference)
{
    const Matrix4x4 a = Sequential(0), b = Sequential(100);
    const Matrix4x4 sum = a + b;
    const Matrix4x4 difference = b - a;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(sum.Get(r, c), a.Get(r, c) + b.Get(r, c));
            EXPECT_EQ(difference.Get(r, c), 100.0f);
        }
    // Adding and then subtracting restores the start exactly only because these sums are whole
    // numbers small enough for float.
    Matrix4x4 m = a;
    m += b;
    m -= b;
    EXPECT_EQ(m, a);
}

// Element (0, 0), for example, is 0*1 + 1*5 + 2*9 + 3*13 = 62.
TEST(Matrix4x4Test, ProductIsRowTimesColumn)
{
    const Matrix4x4 a = Sequential(0), b = Sequential(1);
    const Matrix4x4 p = a * b;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float expected = 0;
            for (int k = 0; k < 4; ++k)
                expected += a.Get(r, k) * b.Get(k, c);
            EXPECT_EQ(p.Get(r, c), expected);
        }
    // The in-place product must not read elements it has already overwritten; comparing with the
    // separate product shows whether it does.
    Matrix4x4 inPlace = a;
    inPlace *= b;
    EXPECT_EQ(inPlace, p);
    EXPECT_NE(a * b, b * a);
}

TEST(Matrix4x4Test, StepsApplyInTheOrderTheyAreAdded)
{
    Matrix4x4 translateThenScale;
    translateThenScale.Translate(Vector3(1, 2, 3));
    translateThenScale.Scale(Vector3(2, 2, 2));
    // The point (1, 0, 0) moves to (2, 2, 3) and then doubles to (4, 4, 6), so the translation is
    // scaled as well.
    ExpectNear(TransformPoint(translateThenScale, Vector3(1, 0, 0)), 4, 4, 6);

    Matrix4x4 scaleThenTranslate;
    scaleThenTranslate.Scale(Vector3(2, 2, 2));
    scaleThenTranslate.Translate(1, 2, 3);
    // Here the point doubles to (2, 0, 0) first and the move is added unscaled.
    ExpectNear(TransformPoint(scaleThenTranslate, Vector3(1, 0, 0)), 3, 2, 3);
}

TEST(Matrix4x4Test, TranslateByARotationUsesItsRadians)
{
    Matrix4x4 m;
    m.Translate(EulerRotation(1, 2, 3)); // radians, not the rotation's degree view
    EXPECT_EQ(m.Get(3, 0), 1.0f);
    EXPECT_EQ(m.Get(3, 2), 3.0f);
}

TEST(Matrix4x4Test, RotationsTurnTheAxes)
{
    struct Case {
        EulerRotation rotation;
        Vector3 from;
        float x, y, z;
    } cases[] = {
        {EulerRotation(0, kHalfPi, 0), Vector3(0, 0, 1), 1, 0, 0},
        {EulerRotation(0, 0, kHalfPi), Vector3(1, 0, 0), 0, 1, 0},
        {EulerRotation(kHalfPi, 0, 0), Vector3(0, 1, 0), 0, 0, 1},
        // About Z first, then X: +X goes to +Y, then to +Z.
        {EulerRotation(kHalfPi, 0, kHalfPi), Vector3(1, 0, 0), 0, 0, 1},
    };
    // Each case starts from a new identity, so no turn carries over into the next.
    for (const Case& c : cases) {
        Matrix4x4 m;
        m.Rotate(c.rotation);
        ExpectNear(TransformPoint(m, c.from), c.x, c.y, c.z);
    }
}

// The node's transform built in one go holds exactly what its four steps
// multiplied out hold, for still, scaled, pivoted, turned and placed nodes.
TEST(Matrix4x4Test, ScaledRotatedPlacedEqualsItsFourStepsElementForElement)
{
    struct Case {
        Vector3 scale, pivot;
        EulerRotation rotation;
        Vector3 position;
    } cases[] = {
        {Vector3(1, 1, 1), Vector3(0, 0, 0), EulerRotation(0, 0, 0), Vector3(0, 0, 0)},
        {Vector3(2, 3, 4), Vector3(0, 0, 0), EulerRotation(0, 0, 0), Vector3(-5, 6, 7)},
        {Vector3(1, 1, 1), Vector3(0.5f, -1.25f, 3), EulerRotation(0.3f, 0, 0), Vector3(0, 0, 0)},
        {Vector3(0.1f, 7.5f, -2), Vector3(1, 2, 3), EulerRotation(0.7f, -1.9f, 2.6f), Vector3(10, -20, 0.125f)},
        {Vector3(0, 1, 1), Vector3(3, 3, 3), EulerRotation(kHalfPi, kHalfPi, kHalfPi), Vector3(1e6f, -1e-6f, 3)},
    };
    for (const Case& c : cases) {
        Matrix4x4 steps;
        steps.Scale(c.scale);
        // The pivot is multiplied by the scale because scaling has already happened. This brings
        // the pivot to the origin before the turn: with scale 7.5 and pivot 2, Y goes 2, 15, 0.
        steps.Translate(-c.scale.X() * c.pivot.X(), -c.scale.Y() * c.pivot.Y(), -c.scale.Z() * c.pivot.Z());
        steps.Rotate(c.rotation);
        steps.Translate(c.position);
        const Matrix4x4 built = Matrix4x4::ScaledRotatedPlaced(c.scale, c.pivot, c.rotation, c.position);
        // Exact equality, with no tolerance: regrouping the sums in ScaledRotatedPlaced can change
        // the last bit of an element and fail here.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(built.Get(row, column), steps.Get(row, column)) << row << ", " << column;
    }
}

TEST(Matrix4x4Test, DeterminantOfTheWholeMatrix)
{
    Matrix4x4 scale;
    scale.Scale(Vector3(2, 3, 4));
    EXPECT_FLOAT_EQ(scale.Determinant(), 24.0f);
    // The rows rise in equal steps, so row 0 + row 2 equals twice row 1, and the determinant is
    // zero.
    EXPECT_FLOAT_EQ(Sequential(0).Determinant(), 0.0f);
    // The corner elements outside the upper 3x3 block count here; that block alone would give 2.
    const float elements[16] = {2, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 3};
    EXPECT_FLOAT_EQ(Matrix4x4(elements).Determinant(), 5.0f); // 2*3 - 1*1
}

TEST(Matrix4x4Test, InvertOfAnAffineMatrixUndoesIt)
{
    Matrix4x4 m;
    m.Scale(Vector3(2, 2, 2));
    m.Translate(1, 2, 3);
    // The return value is the reciprocal of the determinant: scaling by 2 on three axes gives 8,
    // and 1/8 is 0.125.
    EXPECT_FLOAT_EQ(m.Invert(), 0.125f);
    // Undoing the steps in reverse takes (3, 4, 5) to (2, 2, 2) and then to (1, 1, 1).
    ExpectNear(TransformPoint(m, Vector3(3, 4, 5)), 1, 1, 1);

    Matrix4x4 general;
    general.Rotate(EulerRotation(0.3f, -1.1f, 2.0f));
    general.Scale(Vector3(1.5f, 0.5f, 3));
    general.Translate(-4, 7, 0.25f);
    Matrix4x4 inverse = general;
    // Zero is the sign of refusal, so the product below is meaningful only after this check.
    ASSERT_NE(inverse.Invert(), 0.0f);
    const Matrix4x4 product = general * inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product.Get(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
}

// A refused matrix must keep its elements, which is why copies are taken before the calls.
TEST(Matrix4x4Test, InvertRefusesNonAffineAndSingularMatrices)
{
    Matrix4x4 projective;
    // The determinant is still 1, so the refusal comes from the last column not being 0, 0, 0, 1,
    // not from singularity.
    projective.At(0, 3) = 1;
    const Matrix4x4 projectiveBefore = projective;
    EXPECT_EQ(projective.Invert(), 0.0f);
    EXPECT_EQ(projective, projectiveBefore);

    Matrix4x4 flat;
    // A zero Y scale flattens space onto a plane; the last column is still affine, so this case
    // tests singularity alone.
    flat.Scale(Vector3(1, 0, 1));
    flat.Translate(5, 6, 7);
    const Matrix4x4 flatBefore = flat;
    EXPECT_EQ(flat.Invert(), 0.0f);
    EXPECT_EQ(flat, flatBefore);

    Matrix4x4 weighted;
    // Only the corner differs from the identity; the determinant is 2, yet the matrix counts as
    // non-affine.
    weighted.At(3, 3) = 2;
    EXPECT_EQ(weighted.Invert(), 0.0f);
}

} // namespace
