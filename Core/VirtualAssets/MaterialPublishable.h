/*
 * Defines a material's values on the plain asset base, so it has no position, rotation or scale.
 * The attribute list supplies accessors, fields, registration and copying. Opacity stands apart,
 * with a drawing fraction held beside its percent.
 */
#pragma once
// The data object of a material: how a surface is lit and drawn. The texture
// layers are the component's.
#include "Core/VirtualAssets/OpacityRule.h"
#include "Core/VirtualAssets/Publishable.h"

// ZBufferWrite is a code, not a flag.
#define TUVIK_MATERIAL_ATTRIBUTES(X)                                  \
    X(94, Diffuse, SharedColor, (0.88f, 0.88f, 0.88f, 1.0f), Plain)   \
    X(95, Specular, SharedColor, (0.25f, 0.25f, 0.25f, 1.0f), Plain)  \
    X(96, Ambient, SharedColor, (0.5f, 0.5f, 0.5f, 1.0f), Plain)      \
    X(97, EmissivePower, float, (0.0f), Plain)                        \
    X(98, SpecularEnable, bool, (false), Plain)                       \
    X(99, SpecularPower, float, (100.0f), Plain)                      \
    X(100, Opacity, float, (100.0f), Custom)                          \
    X(101, BlendMode, int32_t, (0), Plain)                            \
    X(102, Culling, int32_t, (2), Plain)                              \
    X(103, FillMode, int32_t, (0), Plain)                             \
    X(104, SubsetIndex, int32_t, (0), Plain)                          \
    X(105, ZBufferWrite, int32_t, (2), Plain)                         \
    X(106, ShadeType, int32_t, (1), Plain)

class MaterialPublishable : public Publishable {
public:
    MaterialPublishable();

    // Opacity is the Custom entry, its setter expanded in the source file: SetOpacity(25) stores
    // 25 and 0.25. The 100 given to the fraction members is the Opacity id, not a percent, and
    // must follow that id.
    TUVIK_MATERIAL_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)
    TUVIK_OPACITY_FRACTION_MEMBERS(100)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    MaterialPublishable* AsMaterialPublishable(int32_t) { return this; }

private:
    TUVIK_MATERIAL_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
    TUVIK_OPACITY_FRACTION_FIELD
};
