#pragma once
// A script has no attributes beyond the asset's, but keeps a level of its own.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/BehaviorPublishable.h"

class BehaviorAttributeTable : public AttributeTableLevel<BehaviorAttributeTable, AssetAttributeTable> {
public:
    using Owner = BehaviorPublishable;
    static void RegisterAttributes(AttributeRegistrar&) {}
};
