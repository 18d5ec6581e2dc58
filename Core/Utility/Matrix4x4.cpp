/*
 * Builds, combines and inverts 4 x 4 transforms for row vectors, stored row by row with the
 * translation in elements 12 to 14. Translate, Rotate and Scale each multiply a step matrix on the
 * right, so a step acts after whatever the matrix already does, and the order of calls matters.
 * They start from a default-constructed matrix, which is the identity, and set just the elements
 * that differ. ScaledRotatedPlaced writes a whole scale, pivot, turn and place chain directly,
 * without the intermediate products.
 */
#include "Core/Utility/Matrix4x4.h"

#include "Core/Utility/EulerRotation.h"

#include <cmath>

Matrix4x4::Matrix4x4(const float elements[16]) noexcept
{
    for (int i = 0; i < 16; ++i)
        m_[i] = elements[i];
}

bool Matrix4x4::operator==(const Matrix4x4& other) const noexcept
{
    // Exact comparison with no tolerance: 0 and -0 match, while a NaN makes a matrix unequal even
    // to itself.
    for (int i = 0; i < 16; ++i)
        if (m_[i] != other.m_[i])
            return false;
    return true;
}

Matrix4x4& Matrix4x4::operator+=(const Matrix4x4& other) noexcept
{
    for (int i = 0; i < 16; ++i)
        m_[i] += other.m_[i];
    return *this;
}

Matrix4x4& Matrix4x4::operator-=(const Matrix4x4& other) noexcept
{
    for (int i = 0; i < 16; ++i)
        m_[i] -= other.m_[i];
    return *this;
}

// The product is built apart from both operands, so m *= m still reads unchanged elements.
Matrix4x4& Matrix4x4::operator*=(const Matrix4x4& other) noexcept { return *this = *this * other; }

Matrix4x4 Matrix4x4::operator+(const Matrix4x4& other) const noexcept
{
    Matrix4x4 sum(*this);
    return sum += other;
}

Matrix4x4 Matrix4x4::operator-(const Matrix4x4& other) const noexcept
{
    Matrix4x4 difference(*this);
    return difference -= other;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& other) const noexcept
{
    // A row of the product is the other's rows weighted by this row's
    // elements: four columns at once, each summed from 0 in the order k = 0
    // to 3, the same sums as element by element. The frame walk multiplies
    // once for every node.
    Matrix4x4 product;
    for (int row = 0; row < 4; ++row) {
        float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k) {
            const float weight = Get(row, k);
            for (int column = 0; column < 4; ++column)
                sums[column] += weight * other.Get(k, column);
        }
        for (int column = 0; column < 4; ++column)
            product.At(row, column) = sums[column];
    }
    return product;
}

void Matrix4x4::Transpose() noexcept
{
    // The inner loop starts past the diagonal so that each pair is swapped once; starting from 0
    // would swap every pair back.
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column) {
            const float upper = Get(row, column);
            At(row, column) = Get(column, row);
            At(column, row) = upper;
        }
}

void Matrix4x4::Translate(float x, float y, float z) noexcept { Translate(Vector3(x, y, z)); }

void Matrix4x4::Translate(const Vector3& offset) noexcept
{
    Matrix4x4 step;
    // The last row is added to a transformed point. After a scale by 2, a translation of 3 takes x
    // = 1 to 5, since the offset itself is not scaled.
    step.m_[12] = offset.Component(0);
    step.m_[13] = offset.Component(1);
    step.m_[14] = offset.Component(2);
    *this *= step;
}

namespace {
// Rz * Rx * Ry for row vectors: about Z first, then X, then Y.
Matrix4x4 RotationMatrix(const EulerRotation& rotation) noexcept
{
    const float sx = std::sin(rotation.GetXRadians()), cx = std::cos(rotation.GetXRadians());
    const float sy = std::sin(rotation.GetYRadians()), cy = std::cos(rotation.GetYRadians());
    const float sz = std::sin(rotation.GetZRadians()), cz = std::cos(rotation.GetZRadians());
    // Each row is where an axis ends up. The third, for +Z, has -sin(x) as its Y part, which is
    // why EulerRotation::LookAt negates its pitch.
    const float elements[16] = {
        cy * cz + sx * sy * sz, cx * sz, sx * cy * sz - sy * cz, 0.0f,
        sx * sy * cz - cy * sz, cx * cz, sx * cy * cz + sy * sz, 0.0f,
        cx * sy,                -sx,     cx * cy,                0.0f,
        0.0f,                   0.0f,    0.0f,                   1.0f,
    };
    return Matrix4x4(elements);
}
} // namespace

void Matrix4x4::Rotate(const EulerRotation& rotation) noexcept { *this *= RotationMatrix(rotation); }

void Matrix4x4::Scale(const Vector3& factors) noexcept
{
    // Being applied last, the factors also scale a translation already held: an x offset of 3
    // scaled by 2 becomes 6.
    Matrix4x4 step;
    step.m_[0] = factors.X();
    step.m_[5] = factors.Y();
    step.m_[10] = factors.Z();
    *this *= step;
}

Matrix4x4 Matrix4x4::ScaledRotatedPlaced(const Vector3& scale, const Vector3& pivot, const EulerRotation& rotation,
                                         const Vector3& position) noexcept
{
    // Row i < 3 of the scale is its factor on the diagonal, so the rotation's
    // row i scaled; the last row is the scaled pivot moved to the origin,
    // turned, then placed. The sums run in the order the products' would.
    const Matrix4x4 turn = RotationMatrix(rotation);
    const float factors[3] = {scale.X(), scale.Y(), scale.Z()};
    // The pivot is given in unscaled units, so it is scaled before it is subtracted. With scale 3
    // and pivot 2 the offset is -6, and the point x = 2 scales to 6 and lands on 0, the centre of
    // the turn.
    const float offset[3] = {-scale.X() * pivot.X(), -scale.Y() * pivot.Y(), -scale.Z() * pivot.Z()};
    const float place[3] = {position.X(), position.Y(), position.Z()};
    Matrix4x4 local;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            local.At(row, column) = factors[row] * turn.Get(row, column);
    for (int column = 0; column < 3; ++column) {
        const float turned =
            offset[0] * turn.Get(0, column) + offset[1] * turn.Get(1, column) + offset[2] * turn.Get(2, column);
        // The position is added after the turn, so the pivot point ends up exactly there, whatever
        // the rotation.
        local.At(3, column) = turned + place[column];
    }
    return local;
}

namespace {
// Determinant of the 3 x 3 block of the given rows and columns.
float Minor3(const Matrix4x4& m, const int rows[3], const int columns[3]) noexcept
{
    // Looks rows and columns up through the index lists, so one 3 x 3 formula serves whichever row
    // and column the caller leaves out.
    const auto e = [&](int r, int c) { return m.Get(rows[r], columns[c]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}
} // namespace

// Expands along the first row: each element times the minor of the other three rows and columns,
// with signs alternating from plus. Unlike Invert, it accepts any last column.
float Matrix4x4::Determinant() const noexcept
{
    static const int lowerRows[3] = {1, 2, 3};
    static const int columnsWithout[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    float determinant = 0.0f;
    for (int column = 0; column < 4; ++column) {
        const float term = m_[column] * Minor3(*this, lowerRows, columnsWithout[column]);
        determinant += (column % 2 == 0) ? term : -term;
    }
    return determinant;
}

float Matrix4x4::Invert() noexcept
{
    // The shortcut below holds only for a last column of exactly 0, 0, 0, 1. Any other matrix
    // answers 0 and stays unchanged.
    if (m_[3] != 0.0f || m_[7] != 0.0f || m_[11] != 0.0f || m_[15] != 1.0f)
        return 0.0f;

    const float a00 = m_[0], a01 = m_[1], a02 = m_[2];
    const float a10 = m_[4], a11 = m_[5], a12 = m_[6];
    const float a20 = m_[8], a21 = m_[9], a22 = m_[10];

    // The six products of the 3 x 3 determinant are gathered by sign, so opposite signs meet in a
    // single addition at the end.
    float positive = 0.0f, negative = 0.0f;
    const auto accumulate = [&](float product) {
        if (product >= 0.0f)
            positive += product;
        else
            negative += product;
    };
    accumulate(a00 * a11 * a22);
    accumulate(a01 * a12 * a20);
    accumulate(a02 * a10 * a21);
    accumulate(-a02 * a11 * a20);
    accumulate(-a01 * a10 * a22);
    accumulate(-a00 * a12 * a21);
    const float determinant = positive + negative;
    // A singular block has no inverse; leaving here avoids dividing by zero and keeps the matrix
    // as it was.
    if (determinant == 0.0f)
        return 0.0f;

    const float inverse = 1.0f / determinant;
    Matrix4x4 result;
    // The inverse of the 3 x 3 block is its transposed cofactors over the determinant. They come
    // from the copied elements, and the result is assigned only once complete.
    result.m_[0] = (a11 * a22 - a12 * a21) * inverse;
    result.m_[1] = -(a01 * a22 - a02 * a21) * inverse;
    result.m_[2] = (a01 * a12 - a02 * a11) * inverse;
    result.m_[4] = -(a10 * a22 - a12 * a20) * inverse;
    result.m_[5] = (a00 * a22 - a02 * a20) * inverse;
    result.m_[6] = -(a00 * a12 - a02 * a10) * inverse;
    result.m_[8] = (a10 * a21 - a11 * a20) * inverse;
    result.m_[9] = -(a00 * a21 - a01 * a20) * inverse;
    result.m_[10] = (a00 * a11 - a01 * a10) * inverse;

    const float tx = m_[12], ty = m_[13], tz = m_[14];
    // The inverse must undo the offset before the block, so its own offset is the old one, negated
    // and passed through the inverted block. With scale 2 and offset 6 that gives -6 * 0.5 = -3: x
    // = 1 goes to 8 and returns as 4 - 3 = 1.
    for (int column = 0; column < 3; ++column)
        result.m_[12 + column] =
            -(tx * result.m_[column] + ty * result.m_[4 + column] + tz * result.m_[8 + column]);
    *this = result;
    // Answers the reciprocal of the old determinant, not the determinant: a uniform scale of 2 has
    // determinant 8 and answers 0.125.
    return inverse;
}

// Exact as well, so a matrix that rounding has moved slightly off the identity answers false.
bool Matrix4x4::IsIdentity() const noexcept { return Matrix4x4() == *this; }
