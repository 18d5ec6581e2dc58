/*
 * Builds a grid twice in the same place, once per face, and hands the unit-size mesh to
 * BuildPrimitive for scaling and loading into the model.
 */
#include "Core/Component/PlaneModel.h"

#include <algorithm>

namespace {
// 181 vertices a side on both faces is the most 16-bit indices can address.
constexpr int32_t kMaxCells = 180;
} // namespace

PrimitiveMesh CPlaneModel::Generate(int32_t parameter)
{
    // Vertices per side: 0 and 1 both give 2, hence one cell, while 500 gives 181.
    const int32_t n = std::max(std::clamp(parameter, 0, kMaxCells) + 1, 2);
    const float d = static_cast<float>(n - 1);
    PrimitiveMesh mesh;
    for (int32_t face = 0; face < 2; ++face)
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j) {
                const float s = static_cast<float>(i) / d;
                const float t = static_cast<float>(j) / d;
                // The texture's v runs against y: the edge at y = 0.5 gets v = 0.
                mesh.AddVertex(s - 0.5f, t - 0.5f, 0.0f, s, 1.0f - t);
            }
    for (int32_t i = 0; i < n - 1; ++i)
        for (int32_t j = 0; j < n - 1; ++j) {
            const int32_t l = i * n + j;
            mesh.AddTriangle(l, l + 1, l + n + 1, 1);
            mesh.AddTriangle(l, l + n + 1, l + n, 1);
        }
    for (int32_t i = 0; i < n - 1; ++i)
        for (int32_t j = 0; j < n - 1; ++j) {
            // The second face's vertices follow the first n * n. Reversed corner order turns it
            // the other way: for n = 2, 0, 1, 3 becomes 4, 7, 5.
            const int32_t h = n * n + i * n + j;
            mesh.AddTriangle(h, h + n + 1, h + 1, 2);
            mesh.AddTriangle(h, h + n, h + n + 1, 2);
        }
    return mesh;
}

void CPlaneModel::BuildGeometry(const int32_t* first, const int32_t* second)
{
    BuildPrimitive(*this, kModelKindPlane, first, second, Generate(PrimitiveParameter(first)));
}
