/*
 * Builds a cube around the origin from six separate grids. Faces share no vertices, not even along
 * edges, so each has its own texture coordinates. Generate writes all vertices first, then the
 * triangles that index them.
 */
#include "Core/Component/BoxModel.h"

#include <algorithm>

namespace {
// The vertex of face `face` at s, t of its grid.
void AddFaceVertex(PrimitiveMesh& mesh, int32_t face, float s, float t)
{
    // Each face fixes one coordinate at -0.5 or 0.5 while s and t, both from 0 to 1, span the
    // other two.
    switch (face) {
    case 0: mesh.AddVertex(s - 0.5f, t - 0.5f, -0.5f, s, 1.0f - t); break;
    case 1: mesh.AddVertex(s - 0.5f, 0.5f, t - 0.5f, 1.0f - s, t); break;
    case 2: mesh.AddVertex(s - 0.5f, 0.5f - t, 0.5f, 1.0f - s, t); break;
    case 3: mesh.AddVertex(s - 0.5f, -0.5f, 0.5f - t, 1.0f - s, t); break;
    case 4: mesh.AddVertex(0.5f, 0.5f - t, 0.5f - s, 1.0f - s, t); break;
    default: mesh.AddVertex(-0.5f, t - 0.5f, 0.5f - s, s, 1.0f - t); break;
    }
}
} // namespace

PrimitiveMesh CBoxModel::Generate(int32_t parameter)
{
    // At least one cell, which also keeps the divisions by cells away from zero.
    const int32_t a = std::clamp(parameter, 1, 73);
    const float cells = static_cast<float>(a);
    PrimitiveMesh mesh;
    for (int32_t i = 0; i <= a; ++i)
        for (int32_t face = 0; face < 6; ++face)
            for (int32_t k = 0; k <= a; ++k)
                AddFaceVertex(mesh, face, static_cast<float>(i) / cells, static_cast<float>(k) / cells);
    for (int32_t i = 0; i < a; ++i)
        for (int32_t face = 0; face < 6; ++face)
            for (int32_t k = 0; k < a; ++k) {
                // Must mirror the vertex loop order: row, face, column. With a = 2, i = 1, face =
                // 3 and k = 1, v is 9 * 3 + 1 = 28 and w, one row on, is 46.
                const int32_t v = (6 * i + face) * (a + 1) + k;
                const int32_t w = (6 * (i + 1) + face) * (a + 1) + k;
                // Two triangles split the cell along v to w + 1. Both carry their face's bit, 8
                // for face 3.
                mesh.AddTriangle(v, v + 1, w + 1, 1 << face);
                mesh.AddTriangle(v, w + 1, w, 1 << face);
            }
    return mesh;
}

void CBoxModel::BuildGeometry(const int32_t* first, const int32_t* second)
{
    BuildPrimitive(*this, kModelKindBox, first, second, Generate(PrimitiveParameter(first)));
}
