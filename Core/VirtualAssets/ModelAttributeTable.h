#pragma once
// The model's own attribute level of the table.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/ModelPublishable.h"

class ModelAttributeTable : public AttributeTableLevel<ModelAttributeTable, NodeAttributeTable> {
public:
    using Owner = ModelPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_MODEL_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
