/*
 * Registers the track's attributes from the same list that makes its fields and setters.
 */
#pragma once
// The animation-track attributes by id, name and position.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/AnimationTrackPublishable.h"

class AnimationTrackAttributeTable : public AttributeTableLevel<AnimationTrackAttributeTable, AssetAttributeTable> {
public:
    using Owner = AnimationTrackPublishable;
    // Each entry expands to an Add that needs the Owner alias.
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_ANIMATION_TRACK_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
