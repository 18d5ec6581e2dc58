/*
 * Builds, copies and clones a layer's values and expands its opacity percent setter.
 */
#include "Core/VirtualAssets/LayerPublishable.h"

#include "Core/Utility/ComponentTypeCode.h"

// SetOpacityFraction can move the fraction alone, so copying the percent would lose it.
#define TUVIK_LAYER_VALUES(X) TUVIK_LAYER_ATTRIBUTES(X) TUVIK_OPACITY_FRACTION_VALUE(X)

LayerPublishable::LayerPublishable() : NodePublishable(kTypeLayer) {}

TUVIK_PUBLISHABLE_ASSIGN(LayerPublishable, NodePublishable, TUVIK_LAYER_VALUES)
TUVIK_OPACITY_PERCENT_SETTER(LayerPublishable)

Publishable* LayerPublishable::Clone() const
{
    auto* copy = new LayerPublishable;
    copy->Assign(*this);
    return copy;
}
