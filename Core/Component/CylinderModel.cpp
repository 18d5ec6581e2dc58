/*
 * Builds a unit cylinder from a ring of bottom and top vertex pairs, then one centre vertex for
 * each cap.
 */
#include "Core/Component/CylinderModel.h"

#include "Core/Component/PrimitiveCircle.h"

#include <algorithm>

PrimitiveMesh CCylinderModel::Generate(int32_t parameter)
{
    // The parameter counts twice the segments.
    const int32_t n = std::max(std::min(parameter, 16383) / 2, 2);
    // The ring holds n + 1 pairs, indices 0 to 2n + 1, so the centres follow directly: for n = 3,
    // 8 and 9. They must be added in this order.
    const int32_t top = 2 * n + 2;
    const int32_t bottom = 2 * n + 3;
    PrimitiveMesh mesh;
    for (int32_t i = 0; i <= n; ++i) {
        const CirclePoint point = PointOnCircle(i, n);
        mesh.AddVertex(point.x, -0.5f, point.z, 1.0f - point.t, 1.0f);
        mesh.AddVertex(point.x, 0.5f, point.z, 1.0f - point.t, 0.0f);
    }
    mesh.AddVertex(0.0f, 0.5f, 0.0f, 0.5f, 0.0f);
    mesh.AddVertex(0.0f, -0.5f, 0.0f, 0.5f, 1.0f);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t e = 2 * i;
        mesh.AddTriangle(e, e + 3, e + 1, 1);
        mesh.AddTriangle(e + 1, e + 3, top, 2);
        mesh.AddTriangle(e, e + 2, e + 3, 1);
        mesh.AddTriangle(e + 2, e, bottom, 4);
    }
    return mesh;
}

void CCylinderModel::BuildGeometry(const int32_t* first, const int32_t* second)
{
    BuildPrimitive(*this, kModelKindCylinder, first, second, Generate(PrimitiveParameter(first)));
}
