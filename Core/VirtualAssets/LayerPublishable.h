#pragma once
// The data object of a layer: a rectangle of its parent's view placed and
// sized in percent, with a colour, border and transparency flags and an
// opacity.
#include "Core/VirtualAssets/NodePublishable.h"
#include "Core/VirtualAssets/OpacityRule.h"

// X and Y are registered in lower case, "x" and "y" (see LayerAttributeTable);
// the parameter is not named X, which is an attribute name here.
#define TUVIK_LAYER_ATTRIBUTES(Entry)                             \
    Entry(73, X, float, (0.0f), Plain)                            \
    Entry(74, Y, float, (0.0f), Plain)                            \
    Entry(75, PivotX, float, (0.0f), Plain)                       \
    Entry(76, PivotY, float, (0.0f), Plain)                       \
    Entry(77, Width, float, (100.0f), Plain)                      \
    Entry(78, Height, float, (100.0f), Plain)                     \
    Entry(79, Border, bool, (false), Plain)                       \
    Entry(80, Opacity, float, (100.0f), Custom)                   \
    Entry(81, Color, SharedColor, (0.0f, 0.0f, 0.0f, 1.0f), Plain) \
    Entry(82, Transparent, bool, (false), Plain)

class LayerPublishable : public NodePublishable {
public:
    LayerPublishable();

    TUVIK_LAYER_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)
    TUVIK_OPACITY_FRACTION_MEMBERS(80)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    LayerPublishable* AsLayerPublishable(int32_t) { return this; }

private:
    TUVIK_LAYER_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
    TUVIK_OPACITY_FRACTION_FIELD
};
