#pragma once
// The music attributes by id, name and position.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/MusicPublishable.h"

class MusicAttributeTable : public AttributeTableLevel<MusicAttributeTable, AssetAttributeTable> {
public:
    using Owner = MusicPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_MUSIC_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
