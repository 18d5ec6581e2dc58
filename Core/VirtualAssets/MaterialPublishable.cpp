/*
 * Copies and clones material values on top of the plain asset values.
 */
#include "Core/VirtualAssets/MaterialPublishable.h"

#include "Core/Utility/ComponentTypeCode.h"

// After SetOpacityFraction(0.5f) the percent can still be 100, so both entries are copied.
#define TUVIK_MATERIAL_VALUES(X) TUVIK_MATERIAL_ATTRIBUTES(X) TUVIK_OPACITY_FRACTION_VALUE(X)

MaterialPublishable::MaterialPublishable() : Publishable(kTypeMaterial) {}

TUVIK_PUBLISHABLE_ASSIGN(MaterialPublishable, Publishable, TUVIK_MATERIAL_VALUES)
TUVIK_OPACITY_PERCENT_SETTER(MaterialPublishable)

Publishable* MaterialPublishable::Clone() const
{
    auto* copy = new MaterialPublishable;
    copy->Assign(*this);
    return copy;
}
