/*
 * Builds a unit cone from an apex, a base centre and a ring of rim points, one side and one base
 * triangle per segment.
 */
#include "Core/Component/ConeModel.h"

#include "Core/Component/PrimitiveCircle.h"

#include <algorithm>

PrimitiveMesh CConeModel::Generate(int32_t parameter)
{
    const int32_t a = std::clamp(parameter, 2, 32767);
    PrimitiveMesh mesh;
    mesh.AddVertex(0.0f, 1.0f, 0.0f, 0.5f, 0.0f);
    mesh.AddVertex(0.0f, 0.0f, 0.0f, 0.5f, 1.0f);
    for (int32_t k = 0; k <= a; ++k) {
        const CirclePoint point = PointOnCircle(k, a);
        mesh.AddVertex(point.x, 0.0f, point.z, 1.0f - point.t, 1.0f);
    }
    for (int32_t k = 0; k < a; ++k) {
        // Apex and base centre take indices 0 and 1, so rim point k is k + 2. With 4 segments the
        // last one joins 5 and 6, the final vertex.
        const int32_t c = k + 2;
        mesh.AddTriangle(c, c + 1, 0, 1);
        mesh.AddTriangle(c + 1, c, 1, 2);
    }
    return mesh;
}

void CConeModel::BuildGeometry(const int32_t* first, const int32_t* second)
{
    BuildPrimitive(*this, kModelKindCone, first, second, Generate(PrimitiveParameter(first)));
}
