#pragma once
// The layer's own attribute level of the table.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/LayerPublishable.h"

#include <string_view>

// The position is registered as "x" and "y"; every other attribute under
// the name its members carry.
#define TUVIK_LAYER_REGISTER(Id, Name, Type, Default, Rule) \
    registrar.Add<Owner, Type>(Id, RegisteredName(#Name), &Owner::Set##Name, &Owner::Get##Name);

class LayerAttributeTable : public AttributeTableLevel<LayerAttributeTable, NodeAttributeTable> {
public:
    using Owner = LayerPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_LAYER_ATTRIBUTES(TUVIK_LAYER_REGISTER) }

private:
    static constexpr const char* RegisteredName(const char* memberName)
    {
        const std::string_view name(memberName);
        return name == "X" ? "x" : name == "Y" ? "y" : memberName;
    }
};
