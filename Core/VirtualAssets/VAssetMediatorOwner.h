#pragma once
// What the mediator asks of the presentation that embeds it.
#include "Common/Code/WideString.h"

#include <memory>

class CEvent;
class DecodedByteAccount;
class VAsset;

class VAssetMediatorOwner {
public:
    virtual ~VAssetMediatorOwner() = default;
    // Resolves both components, adds the child's under the parent's and
    // starts the child's time.
    virtual bool ActivateLink(VAsset* parent, VAsset* child) = 0;
    // Removes the child's component from the parent's, when both exist.
    virtual bool DeactivateLink(VAsset* parent, VAsset* child) = 0;
    // Gives the asset a component copied from the library's asset of the
    // same source id (or binds the one it holds when `bind`).
    virtual void ResolveComponent(VAsset* asset, bool bind) = 0;
    // The root scene's component bubbles the event.
    virtual void DispatchToRoot(CEvent* event) = 0;
    virtual void GetBaseUrl(WideString& url) = 0;
    // The account of the presentation's decoded bytes; none without a budget.
    virtual std::shared_ptr<DecodedByteAccount> GetDecodedByteAccount() { return nullptr; }
};
