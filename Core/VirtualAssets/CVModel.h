#pragma once
// The virtual asset of the Model type.
#include "Core/VirtualAssets/ModelAttributeTable.h"
#include "Core/VirtualAssets/CVNode.h"

class CVModel : public VAssetOf<CVModel, CVNode, ModelAttributeTable> {
public:
    using VAssetOf::VAssetOf;
    // Opacity is reached through the attribute table.
};
