/*
 * Builds, copies and clones a model, which adds only opacity to the node values.
 */
#include "Core/VirtualAssets/ModelPublishable.h"

#include "Core/Utility/ComponentTypeCode.h"

#define TUVIK_MODEL_VALUES(X) TUVIK_MODEL_ATTRIBUTES(X) TUVIK_OPACITY_FRACTION_VALUE(X)

ModelPublishable::ModelPublishable() : NodePublishable(kTypeModel) {}

TUVIK_PUBLISHABLE_ASSIGN(ModelPublishable, NodePublishable, TUVIK_MODEL_VALUES)
TUVIK_OPACITY_PERCENT_SETTER(ModelPublishable)

Publishable* ModelPublishable::Clone() const
{
    auto* copy = new ModelPublishable;
    // Assign leaves the observer out, so the clone starts unobserved; the caller owns it.
    copy->Assign(*this);
    return copy;
}
