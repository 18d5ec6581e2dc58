#pragma once
// A capped cylinder of radius 50 and height 100, smooth along its side.
#include "Core/Component/Model.h"
#include "Core/Component/PrimitiveMesh.h"

class CCylinderModel : public CModel {
public:
    // The unit-size mesh for a first parameter, after its clamp.
    static PrimitiveMesh Generate(int32_t parameter);

    void BuildGeometry(const int32_t* first, const int32_t* second) override;
};
