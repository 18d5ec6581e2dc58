#pragma once
// The virtual asset of the Group type.
#include "Core/VirtualAssets/GroupAttributeTable.h"
#include "Core/VirtualAssets/CVNode.h"

class CVGroup : public VAssetOf<CVGroup, CVNode, GroupAttributeTable> {
public:
    using VAssetOf::VAssetOf;
    // Opacity is reached through the attribute table.
};
