#pragma once
// The data object of a group: the node values and an opacity.
#include "Core/VirtualAssets/NodePublishable.h"
#include "Core/VirtualAssets/OpacityRule.h"

#define TUVIK_GROUP_ATTRIBUTES(X) X(72, Opacity, float, (100.0f), Custom)

class GroupPublishable : public NodePublishable {
public:
    GroupPublishable();

    TUVIK_GROUP_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)
    TUVIK_OPACITY_FRACTION_MEMBERS(72)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    GroupPublishable* AsGroupPublishable(int32_t) { return this; }

private:
    TUVIK_GROUP_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
    TUVIK_OPACITY_FRACTION_FIELD
};
