#pragma once
// Engine matrices (row-major, translation in row 3) as GL reads them, with
// the z axis flipped: GL takes the array as the transposed, column-major
// matrix, and engine z points the other way.
#include "Core/Utility/Matrix4x4.h"

#include <array>

inline std::array<float, 16> ToGLMatrix(const Matrix4x4& matrix)
{
    std::array<float, 16> gl{};
    for (int32_t i = 0; i < 16; ++i)
        gl[static_cast<size_t>(i)] = matrix.Get(i / 4, i % 4);
    for (const size_t flipped : {2u, 6u, 8u, 9u, 14u})
        gl[flipped] = -gl[flipped];
    return gl;
}
