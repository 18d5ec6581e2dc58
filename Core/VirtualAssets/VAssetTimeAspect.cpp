/*
 * Carries a time node's steps over to the asset's component: a clock change, suspend, resume,
 * frame callback or event is first settled in the node where it has state there, then passed to
 * the component if the asset holds one. Flag changes go to the asset, which can store the bare
 * flag back through StoreFlag.
 */
#include "Core/VirtualAssets/VAssetTimeAspect.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/VirtualAssets/IAssetComponent.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"

void VAssetTimeAspect::SetFlag(bool flag) { asset_.SetFlag(flag); }

// True with no component held, or with one whose time lives in the node's own cell; either way the
// step has nothing outside to tell.
bool VAssetTimeAspect::StepsPlainly() const { return !asset_.HeldComponent() || ComponentTimeBound(); }

const void* VAssetTimeAspect::FramePeer() const
{
    // A component keeping its time in the asset is not reached by the step.
    return ComponentTimeBound() ? nullptr : asset_.HeldComponent();
}

int32_t VAssetTimeAspect::GetSortKey() const { return asset_.GetSortKey(); }

void VAssetTimeAspect::LinkTimeSubtree(VTimeAspect* child)
{
    VAsset* childAsset = AssetOf(child);
    VAssetMediator* mediator = asset_.GetMediator();
    // AssetOf also answers null for a null child, so that case raises E_FAIL here too.
    if (!mediator || !childAsset)
        ThrowQVException(u"Core\\VirtualAssets\\VAsset", __LINE__, E_FAIL);
    mediator->RelinkTimeSubtree(&asset_, childAsset);
}

void VAssetTimeAspect::OnFrame()
{
    if (IAssetComponent* component = asset_.HeldComponent())
        component->ApplyTime();
}

void VAssetTimeAspect::SetParentTime(int32_t time)
{
    // The clock is written first because the next line reads it back for the component.
    SetClockNow(time);
    asset_.GiveComponentTime(GetClockTime());
}

void VAssetTimeAspect::SetJumpTime(int32_t ms)
{
    constexpr int32_t kJumpTimeId = 27;
    // The attribute is in seconds, the time base in milliseconds: 2500 is stored as 2.5 and handed
    // on as 2500. The attribute is written even when there is no time base to take the value.
    if (AttributeTable* table = asset_.GetAttributeTable())
        table->SetFloat(kJumpTimeId, asset_.GetPublishable(), static_cast<float>(ms * 0.001));
    VTimeAspect::SetJumpTime(ms);
}

void VAssetTimeAspect::SuspendSelf()
{
    VTimeAspect::SuspendSelf();
    if (IAssetComponent* component = asset_.HeldComponent())
        component->PauseTree();
}

void VAssetTimeAspect::ResumeSelf()
{
    VTimeAspect::ResumeSelf();
    if (IAssetComponent* component = asset_.HeldComponent())
        component->ResumeTree();
}

bool VAssetTimeAspect::StepFrame(int32_t frameTime, int32_t parentTime, int32_t& childTime, bool collect,
                                 std::vector<VTimeAspect*>& collected)
{
    // Every time node of a presentation takes this step every frame.
    return StepAs(*this, frameTime, parentTime, childTime, collect, collected);
}

bool VAssetTimeAspect::WantsFrameCallback() const
{
    return asset_.ComponentIsTimeDriven();
}

void VAssetTimeAspect::DispatchEvent(CEvent* event)
{
    if (IAssetComponent* component = asset_.HeldComponent())
        component->BubbleEvent(event);
}

VAsset* VAssetTimeAspect::AssetOf(FastTreeNode* node)
{
    auto* aspect = dynamic_cast<VAssetTimeAspect*>(node);
    return aspect ? &aspect->asset_ : nullptr;
}
