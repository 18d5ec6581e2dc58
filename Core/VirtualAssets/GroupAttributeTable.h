#pragma once
// The group's own attribute level of the table.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/GroupPublishable.h"

class GroupAttributeTable : public AttributeTableLevel<GroupAttributeTable, NodeAttributeTable> {
public:
    using Owner = GroupPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_GROUP_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
