#pragma once
// The opacity kept twice: the registered "Opacity" attribute is a percent,
// and a fraction for drawing is held beside it. Writing the percent (which
// is what every write through the table does) sets both silently; only a
// change of the fraction alone is reported, under the Opacity id.
#include "Core/VirtualAssets/AttributeField.h"

// Public members of the fraction; changes are reported under the Opacity id.
#define TUVIK_OPACITY_FRACTION_MEMBERS(OpacityId)                                       \
    float& GetOpacityFraction() { return OpacityFraction_; }                            \
    void SetOpacityFraction(float fraction)                                             \
    {                                                                                   \
        AttributeField::Set(GetObserver(), OpacityId, OpacityFraction_, fraction);      \
    }

#define TUVIK_OPACITY_FRACTION_FIELD float OpacityFraction_ = 1.0f;

// The fraction as an entry of a value list, so Assign copies it too.
#define TUVIK_OPACITY_FRACTION_VALUE(X) X(0, OpacityFraction, float, (1.0f), Custom)

// The percent setter of a class with both members.
#define TUVIK_OPACITY_PERCENT_SETTER(Class)                                             \
    void Class::SetOpacity(float percent)                                               \
    {                                                                                   \
        Opacity_ = percent;                                                             \
        OpacityFraction_ = static_cast<float>(static_cast<double>(percent) * 0.01);     \
    }
