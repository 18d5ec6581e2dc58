/*
 * Files a table creator under its type code as the creator is constructed, and makes tables by
 * passing the code on to that registry.
 */
#include "Core/VirtualAssets/AttributeTableRegistry.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/BaseAttributeTables.h"

AttributeTableCreator::AttributeTableCreator(uint32_t typeCode)
{
    CreatorRegistry<AttributeTableCreator>::Register(typeCode, this);
}

AttributeTable* AttributeTableRegistry::Create(uint32_t typeCode, void* argument)
{
    return CreatorRegistry<AttributeTableCreator>::Create(typeCode, argument);
}

namespace {
// Both base tables register during static initialisation; the node table's code is the asset flag
// combined with the scene-node flag.
AttributeTableCreatorOf<AssetAttributeTable> g_assetTableCreator(kTypeFlagAsset);
AttributeTableCreatorOf<NodeAttributeTable> g_nodeTableCreator(kTypeFlagAsset | kTypeFlagSceneNode);
} // namespace
