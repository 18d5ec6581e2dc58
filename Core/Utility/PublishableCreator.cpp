#include "Core/Utility/PublishableCreator.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/NodePublishable.h"

PublishableCreator::PublishableCreator(uint32_t typeCode)
{
    CreatorRegistry<PublishableCreator>::Register(typeCode, this);
}

Publishable* PublishableCreatorRegistry::Create(uint32_t typeCode, void* argument)
{
    return CreatorRegistry<PublishableCreator>::Create(typeCode, argument);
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
