/*
 * Builds, assigns and clones the group's data object.
 */
#include "Core/VirtualAssets/GroupPublishable.h"

#include "Core/Utility/ComponentTypeCode.h"

// Assignment also covers the opacity fraction, which the attribute table's own list leaves out.
#define TUVIK_GROUP_VALUES(X) TUVIK_GROUP_ATTRIBUTES(X) TUVIK_OPACITY_FRACTION_VALUE(X)

GroupPublishable::GroupPublishable() : NodePublishable(kTypeGroup) {}

TUVIK_PUBLISHABLE_ASSIGN(GroupPublishable, NodePublishable, TUVIK_GROUP_VALUES)
TUVIK_OPACITY_PERCENT_SETTER(GroupPublishable)

Publishable* GroupPublishable::Clone() const
{
    auto* copy = new GroupPublishable;
    copy->Assign(*this);
    return copy;
}
