#pragma once
// The virtual asset of a behavior (a script): it passes the component's
// script text and mouse-events flag on to the script world.
#include "Core/VirtualAssets/BehaviorAttributeTable.h"
#include "Core/VirtualAssets/VAssetOf.h"

class CVBehavior : public VAssetOf<CVBehavior, VAsset, BehaviorAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    // Empty without a component or when it has no behavior buffer.
    void GetScriptText(WideString& text);
    void SetNeedsUpdate(bool needsUpdate);
    bool GetNeedsUpdate();
};
