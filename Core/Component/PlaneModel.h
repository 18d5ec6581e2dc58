#pragma once
// A double-sided square of cells in the plane z = 0, 100 units across.
#include "Core/Component/Model.h"
#include "Core/Component/PrimitiveMesh.h"

class CPlaneModel : public CModel {
public:
    // The unit-size mesh for a first parameter, after its clamp.
    static PrimitiveMesh Generate(int32_t parameter);

    void BuildGeometry(const int32_t* first, const int32_t* second) override;
};
