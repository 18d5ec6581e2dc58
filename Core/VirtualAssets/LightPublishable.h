/*
 * Builds the light's data object from a single attribute list. The class expands the list once for
 * accessors and once for fields, while the attribute table and Assign expand it again for
 * registration and copying. An entry added to the list therefore reaches all four, and its id must
 * differ from the ids used elsewhere.
 */
#pragma once
// The data object of a light: its kind, colours, range, brightness, cone and fade.
#include "Core/VirtualAssets/NodePublishable.h"

// Source: 1 point, 2 spot, anything else directional.
#define TUVIK_LIGHT_ATTRIBUTES(X)                                   \
    X(83, Source, int32_t, (0), Plain)                              \
    X(84, Diffuse, SharedColor, (1.0f, 1.0f, 1.0f, 1.0f), Plain)    \
    X(85, Specular, SharedColor, (1.0f, 1.0f, 1.0f, 1.0f), Plain)   \
    X(86, Ambient, SharedColor, (0.0f, 0.0f, 0.0f, 1.0f), Plain)    \
    X(87, Range, float, (1000.0f), Plain)                           \
    X(88, Brightness, float, (100.0f), Plain)                       \
    X(89, InnerConeAngle, float, (90.0f), Plain)                    \
    X(90, OuterConeAngle, float, (180.0f), Plain)                   \
    X(91, LinearFade, float, (0.0f), Plain)                         \
    X(92, ExpFade, float, (0.0f), Plain)

class LightPublishable : public NodePublishable {
public:
    LightPublishable();

    TUVIK_LIGHT_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    // The argument has no effect; the caller gets this same object, not a copy.
    LightPublishable* AsLightPublishable(int32_t) { return this; }

private:
    TUVIK_LIGHT_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
