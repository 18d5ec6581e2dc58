/*
 * Implements the grouping node on top of the general node: its opacity lives in the data object,
 * and its interactive flag is handed down through the frame's traversal stacks. Every opacity call
 * goes through GroupData, which checks the held data first.
 */
#include "Core/Component/Group.h"

#include "Core/Component/ComponentCreator.h"
#include "Core/Component/FrameContext.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/GroupPublishable.h"

namespace {
constexpr const char16_t* kGroupSource = u"Core\\Component\\Group";
ComponentCreatorOf<CGroup> g_creatorOfGroup(kTypeGroup);
} // namespace

CGroup::CGroup() : CNode(u"Group", kTypeGroup)
{
    const Color own = ByteColor(0, 255, 0, 255);
    const Color subtree = ByteColor(0, 128, 0, 255);
    SetDisplayEntry(false, false, &own);
    SetDisplayEntry(false, true, &subtree);
}

bool CGroup::AcceptsData(Publishable* data) const
{
    return dynamic_cast<GroupPublishable*>(data) != nullptr;
}

GroupPublishable& CGroup::GroupData() const
{
    // This check has to come first: the unchecked cast below relies on AcceptsData having
    // confirmed the type.
    RequireAcceptedData(kGroupSource, __LINE__);
    return static_cast<GroupPublishable&>(*HeldPublishable());
}

void CGroup::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kGroupSource, __LINE__);
    // A component of another type is ignored without an error; only null raises.
    if (other->GetTypeCode() == kTypeGroup)
        CNode::CopyFrom(other);
}

Publishable* CGroup::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeGroup); }

void CGroup::UpdateInteractiveFlag(FrameContext& frame)
{
    // Settled before the pushes, since both stacks receive the flag as it stands after this line.
    SetInteractive(InheritedOrBehaviorInteractive(frame));
    // The group's descendants inherit its flag.
    frame.traversal.inheritedInteractiveStack.Push(IsInteractive());
    frame.traversal.interactiveStack.Push(IsInteractive());
}

// The pointer leads into the data object itself, so it must not be kept beyond that object's life.
float* CGroup::GetOpacityFraction() { return &GroupData().GetOpacityFraction(); }
void CGroup::SetOpacityFraction(float fraction) { GroupData().SetOpacityFraction(fraction); }
float CGroup::GetOpacity() { return GroupData().GetOpacity(); }
void CGroup::SetOpacity(float percent) { GroupData().SetOpacity(percent); }
