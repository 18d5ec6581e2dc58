#pragma once
// The virtual asset of the Light type.
#include "Core/VirtualAssets/LightAttributeTable.h"
#include "Core/VirtualAssets/CVNode.h"

class CVLight : public VAssetOf<CVLight, CVNode, LightAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    TUVIK_LIGHT_ATTRIBUTES(TUVIK_VASSET_TYPED_ACCESS)
};
