#pragma once
// A cone 100 high on a base circle of radius 50, smooth along its side.
#include "Core/Component/Model.h"
#include "Core/Component/PrimitiveMesh.h"

class CConeModel : public CModel {
public:
    // The unit-size mesh for a first parameter, after its clamp.
    static PrimitiveMesh Generate(int32_t parameter);

    void BuildGeometry(const int32_t* first, const int32_t* second) override;
};
