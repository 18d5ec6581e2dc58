#pragma once
// The data object of a model: the node values and an opacity; the mesh is the component's.
#include "Core/VirtualAssets/NodePublishable.h"
#include "Core/VirtualAssets/OpacityRule.h"

#define TUVIK_MODEL_ATTRIBUTES(X) X(93, Opacity, float, (100.0f), Custom)

class ModelPublishable : public NodePublishable {
public:
    ModelPublishable();

    TUVIK_MODEL_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)
    TUVIK_OPACITY_FRACTION_MEMBERS(93)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    ModelPublishable* AsModelPublishable(int32_t) { return this; }

private:
    TUVIK_MODEL_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
    TUVIK_OPACITY_FRACTION_FIELD
};
