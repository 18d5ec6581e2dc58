#include "Core/VirtualAssets/NodePublishable.h"

#include "Core/Utility/ComponentTypeCode.h"

TUVIK_PUBLISHABLE_ASSIGN(NodePublishable, Publishable, TUVIK_NODE_ATTRIBUTES)

Publishable* NodePublishable::Clone() const
{
    auto* copy = new NodePublishable(kTypeFlagAsset | kTypeFlagSceneNode);
    copy->Assign(*this);
    return copy;
}
