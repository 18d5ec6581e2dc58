#include "Core/VirtualAssets/NodePublishable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"

TUVIK_PUBLISHABLE_ASSIGN(NodePublishable, Publishable, TUVIK_NODE_ATTRIBUTES)

Publishable* NodePublishable::Clone() const
{
    auto* copy = new NodePublishable(kTypeFlagAsset | kTypeFlagSceneNode);
    copy->Assign(*this);
    return copy;
}

namespace {
// The generic scene node.
class NodePublishableCreator final : public PublishableCreator {
public:
    using PublishableCreator::PublishableCreator;
    Publishable* Create(void*) override { return new NodePublishable(kTypeFlagAsset | kTypeFlagSceneNode); }
};
NodePublishableCreator g_nodeCreator(kTypeFlagAsset | kTypeFlagSceneNode);
} // namespace
