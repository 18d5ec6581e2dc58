/*
 * Passes script text and the update flag between callers and the behavior component, which is
 * looked up again on each call. Without such a component, reads give empty text or false and
 * writes are dropped.
 */
#include "Core/VirtualAssets/CVBehavior.h"

#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

namespace {
VAssetCreatorOf<CVBehavior> g_creatorOfCVBehavior(kTypeBehavior);
} // namespace

void CVBehavior::GetScriptText(WideString& text)
{
    // Cleared first, so the caller's old text does not survive when there is no behavior component
    // to fill it.
    text = WideString();
    if (auto* behavior = dynamic_cast<IBehaviorComponent*>(GetComponent()))
        behavior->GetScriptText(text);
}

void CVBehavior::SetNeedsUpdate(bool needsUpdate)
{
    if (auto* behavior = dynamic_cast<IBehaviorComponent*>(GetComponent()))
        behavior->SetNeedsUpdate(needsUpdate);
}

bool CVBehavior::GetNeedsUpdate()
{
    auto* behavior = dynamic_cast<IBehaviorComponent*>(GetComponent());
    return behavior && behavior->GetNeedsUpdate();
}
