#pragma once
// A geodesic sphere of radius 50 built from the twenty triangles of an icosahedron, each edge subdivided.
#include "Core/Component/Model.h"
#include "Core/Component/PrimitiveMesh.h"

class CSphereModel : public CModel {
public:
    // The unit-size mesh for a first parameter, after its clamp.
    static PrimitiveMesh Generate(int32_t parameter);

    void BuildGeometry(const int32_t* first, const int32_t* second) override;
};
