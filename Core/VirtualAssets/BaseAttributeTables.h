#pragma once
// The two base levels: the nine attributes of every asset and the five of
// every scene node.
#include "Core/VirtualAssets/AttributeTable.h"
#include "Core/VirtualAssets/NodePublishable.h"

class AssetAttributeTable : public AttributeTableLevel<AssetAttributeTable, AttributeTable> {
public:
    using Owner = Publishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_ASSET_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};

class NodeAttributeTable : public AttributeTableLevel<NodeAttributeTable, AssetAttributeTable> {
public:
    using Owner = NodePublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_NODE_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
