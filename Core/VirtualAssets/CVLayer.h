#pragma once
// The virtual asset of the Layer type.
#include "Core/VirtualAssets/LayerAttributeTable.h"
#include "Core/VirtualAssets/CVNode.h"

class CVLayer : public VAssetOf<CVLayer, CVNode, LayerAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    virtual CVLayer* AsCVLayer() { return this; }

    TUVIK_LAYER_ATTRIBUTES(TUVIK_VASSET_TYPED_ACCESS)
};
