#pragma once
// Engine matrices (row-major, translation in row 3) as GL reads them, with
// the z axis flipped: GL takes the array as the transposed, column-major
// matrix, and engine z points the other way.
#include "Core/Utility/Matrix4x4.h"

#include <array>
#include <cstddef>

using GLMatrix = std::array<float, 16>;

inline GLMatrix ToGLMatrix(const Matrix4x4& matrix)
{
    GLMatrix gl{};
    for (int32_t i = 0; i < 16; ++i)
        gl[static_cast<size_t>(i)] = matrix.Get(i / 4, i % 4);
    for (const size_t flipped : {2u, 6u, 8u, 9u, 14u})
        gl[flipped] = -gl[flipped];
    return gl;
}

inline constexpr GLMatrix kGLIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// What glMultMatrixf(b) leaves on a stack whose top is a: each element summed
// term by term in the order GL's own product takes, so that loading the
// result gives the very values multiplying on GL's stack would.
inline GLMatrix GLMatrixProduct(const GLMatrix& a, const GLMatrix& b)
{
    GLMatrix product{};
    for (size_t row = 0; row < 4; ++row) {
        const float a0 = a[row], a1 = a[4 + row], a2 = a[8 + row], a3 = a[12 + row];
        for (size_t column = 0; column < 4; ++column) {
            const float* bColumn = &b[4 * column];
            product[4 * column + row] = a0 * bColumn[0] + a1 * bColumn[1] + a2 * bColumn[2] + a3 * bColumn[3];
        }
    }
    return product;
}
