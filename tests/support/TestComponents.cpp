/*
 * Test components that pass their work to the engine's base classes and record what happened on
 * the way. The Make functions return them already initialised with the fixed test player and
 * presentation ids.
 */
#include "tests/support/TestComponents.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"

Publishable* TestAsset::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(GetTypeCode()); }

void TestAsset::OnActivationChanged(bool)
{
    // Components given the same list append themselves in turn, so the list shows the order across
    // all of them. The handler's argument is not recorded.
    if (activationOrder)
        activationOrder->push_back(this);
}

bool TestAsset::Update(FrameContext& frame)
{
    ++updates;
    return CAsset::Update(frame);
}

Publishable* TestNode::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(GetTypeCode()); }

bool TestNode::Traverse(PickContext& pick)
{
    // The base walk runs first, so onTraverse sees the pick as that walk left it. Only a walk that
    // answers true counts as a visit.
    const bool walked = CNode::Traverse(pick);
    if (walked)
        ++visits;
    if (onTraverse)
        onTraverse(pick);
    return walked;
}

std::unique_ptr<TestNode> MakeTestNode(uint32_t typeCode)
{
    auto node = std::make_unique<TestNode>(typeCode);
    node->Initialize(kTestPlayerId, kTestPresentationId);
    return node;
}

std::unique_ptr<TestAsset> MakeTestAsset(uint32_t typeCode)
{
    auto asset = std::make_unique<TestAsset>(typeCode);
    asset->Initialize(kTestPlayerId, kTestPresentationId);
    return asset;
}

std::unique_ptr<CAsset> MakeTestComponent(uint32_t typeCode)
{
    if (typeCode & kTypeFlagSceneNode)
        return MakeTestNode(typeCode);
    return MakeTestAsset(typeCode);
}
