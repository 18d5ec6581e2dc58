#pragma once
// A cube of side 100 whose faces are grids of cells, each face flat.
#include "Core/Component/Model.h"
#include "Core/Component/PrimitiveMesh.h"

class CBoxModel : public CModel {
public:
    // The unit-size mesh for a first parameter, after its clamp.
    static PrimitiveMesh Generate(int32_t parameter);

    void BuildGeometry(const int32_t* first, const int32_t* second) override;
};
