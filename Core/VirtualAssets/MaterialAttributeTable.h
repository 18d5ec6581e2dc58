#pragma once
// The material's own attribute level of the table.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/MaterialPublishable.h"

class MaterialAttributeTable : public AttributeTableLevel<MaterialAttributeTable, AssetAttributeTable> {
public:
    using Owner = MaterialPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_MATERIAL_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
