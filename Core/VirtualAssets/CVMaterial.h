#pragma once
// The virtual asset of the Material type.
#include "Core/VirtualAssets/MaterialAttributeTable.h"
#include "Core/VirtualAssets/VAssetOf.h"

class CVMaterial : public VAssetOf<CVMaterial, VAsset, MaterialAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    TUVIK_MATERIAL_ATTRIBUTES(TUVIK_VASSET_TYPED_ACCESS)
};
