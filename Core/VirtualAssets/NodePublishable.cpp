/*
 * Stores, copies and clones the transform values of scene nodes. The four transform setters share
 * one helper, which hands the change to AttributeField and then counts it. A creator for the plain
 * node type is set up at the end.
 */
#include "Core/VirtualAssets/NodePublishable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Prefetch.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/TransformValueVersion.h"

TUVIK_PUBLISHABLE_ASSIGN(NodePublishable, Publishable, TUVIK_NODE_ATTRIBUTES)

namespace {
template <typename Shared>
void ReplaceValue(PublishableObserver* observer, int32_t id, Shared& field, const Shared& value)
{
    // The bump comes after Set, so an observer told during Set still finds the old version.
    if (AttributeField::Set(observer, id, field, value))
        TransformValueVersion::Bump();
}
} // namespace

void NodePublishable::SetPosition(SharedVector value)
{
    ReplaceValue(GetObserver(), GetPositionId(), Position_, value);
}
void NodePublishable::SetRotation(SharedRotation value)
{
    ReplaceValue(GetObserver(), GetRotationId(), Rotation_, value);
}
void NodePublishable::SetScale(SharedVector value) { ReplaceValue(GetObserver(), GetScaleId(), Scale_, value); }
void NodePublishable::SetPivot(SharedVector value) { ReplaceValue(GetObserver(), GetPivotId(), Pivot_, value); }

void NodePublishable::PrefetchHeldValues() const noexcept
{
    Publishable::PrefetchHeldValues();
    PrefetchLines<1>(Position_.BlockAddress());
    PrefetchLines<1>(Rotation_.BlockAddress());
    PrefetchLines<1>(Scale_.BlockAddress());
    PrefetchLines<1>(Pivot_.BlockAddress());
}

Publishable* NodePublishable::Clone() const
{
    // The code is fixed whatever this object's own is, and Assign does not change it, so derived
    // types override Clone.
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
// These flags must match those passed in Create and Clone.
NodePublishableCreator g_nodeCreator(kTypeFlagAsset | kTypeFlagSceneNode);
} // namespace
