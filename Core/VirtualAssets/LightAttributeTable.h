#pragma once
// The light's own attribute level of the table.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/LightPublishable.h"

class LightAttributeTable : public AttributeTableLevel<LightAttributeTable, NodeAttributeTable> {
public:
    using Owner = LightPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_LIGHT_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
