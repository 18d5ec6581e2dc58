#pragma once
// The sound attributes by id, name and position.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/SoundPublishable.h"

class SoundAttributeTable : public AttributeTableLevel<SoundAttributeTable, NodeAttributeTable> {
public:
    using Owner = SoundPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_SOUND_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
