#pragma once
// A presentation as the mediator sees it: it links components as the real
// one does (resolve both, add the child's under the parent's, start the
// child's time), makes a recording component for an asset that has none,
// and counts what it was asked.
#include "Core/Utility/ClientMode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "tests/support/FakeComponent.h"

#include <functional>
#include <string>
#include <vector>

// The 16-byte id of all 0xFF bytes.
Guid RootId();
// A registered id from a small number.
Guid IdOf(uint32_t n);

class FakePresentation : public VAssetMediatorOwner {
public:
    FakePresentation() : mediator(this) {}

    bool ActivateLink(VAsset* parent, VAsset* child) override;
    bool DeactivateLink(VAsset* parent, VAsset* child) override;
    void ResolveComponent(VAsset* asset, bool bind) override;
    void DispatchToRoot(CEvent* event) override;
    void GetBaseUrl(WideString& url) override { url = baseUrl; }

    // Makes, configures and registers the root scene asset as a presentation
    // does: time-independent, a window without end, its own component.
    VAsset* AddRoot(bool loop = true);
    // Makes, configures and registers an asset of a type under IdOf(n); the
    // data object may be adjusted first.
    VAsset* Add(uint32_t typeCode, uint32_t n, const char16_t* name,
                const std::function<void(Publishable&)>& adjust = {});
    // One frame of presentation time.
    void Frame(int32_t time) { mediator.UpdateTime(RootId(), time); }

    static FakeComponent* ComponentOf(VAsset* asset) { return static_cast<FakeComponent*>(asset->HeldComponent()); }

    // Every name is "<operation> <asset name>[ <asset name>]".
    std::vector<std::string> calls;
    std::vector<int32_t> dispatched;
    WideString baseUrl = u"http://host/show/";
    bool timeDrivenComponents = false;
    VAssetMediator mediator;
};

// Sets the client-mode flag for a scope.
class ScopedClientMode {
public:
    explicit ScopedClientMode(bool on) { SetClientModeFlag(on); }
    ~ScopedClientMode() { SetClientModeFlag(false); }
};

