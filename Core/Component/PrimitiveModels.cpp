/*
 * Makes primitive models from small kind numbers and turns a source record's kind code into the
 * same numbers. The two switches must agree: a code answered with 3 has to mean the class made for
 * 3, and 0 makes nothing.
 */
#include "Core/Component/PrimitiveModels.h"

#include "Core/Component/BoxModel.h"
#include "Core/Component/ConeModel.h"
#include "Core/Component/CylinderModel.h"
#include "Core/Component/PlaneModel.h"
#include "Core/Component/SphereModel.h"

CModel* NewPrimitiveModel(int32_t kind)
{
    switch (kind) {
    case 1: return new CPlaneModel;
    case 2: return new CSphereModel;
    case 3: return new CConeModel;
    case 4: return new CCylinderModel;
    case 5: return new CBoxModel;
    default: return nullptr;
    }
}

int32_t PrimitiveKindOfCode(int32_t kindCode) noexcept
{
    switch (kindCode) {
    case kModelKindPlane: return 1;
    case kModelKindSphere: return 2;
    case kModelKindCone: return 3;
    case kModelKindCylinder: return 4;
    case kModelKindBox: return 5;
    default: return 0;
    }
}
