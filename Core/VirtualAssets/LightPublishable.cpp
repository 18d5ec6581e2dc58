/*
 * Copies and clones a light's values; with no opacity pair, the attribute list alone covers its
 * fields.
 */
#include "Core/VirtualAssets/LightPublishable.h"

#include "Core/Utility/ComponentTypeCode.h"

LightPublishable::LightPublishable() : NodePublishable(kTypeLight) {}

TUVIK_PUBLISHABLE_ASSIGN(LightPublishable, NodePublishable, TUVIK_LIGHT_ATTRIBUTES)

Publishable* LightPublishable::Clone() const
{
    auto* copy = new LightPublishable;
    copy->Assign(*this);
    return copy;
}
