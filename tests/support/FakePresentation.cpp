#include "tests/support/FakePresentation.h"

#include "Common/Code/Utf8.h"
#include "Core/VirtualAssets/CEvent.h"

namespace {
std::string NameOf(VAsset* asset) { return asset ? Utf16ToUtf8Lossy(asset->GetName().View()) : "-"; }
} // namespace

bool FakePresentation::ActivateLink(VAsset* parent, VAsset* child)
{
    calls.push_back("Activate " + NameOf(parent) + " " + NameOf(child));
    ResolveComponent(parent, false);
    ResolveComponent(child, true);
    parent->HeldComponent()->AddChild(child->HeldComponent());
    child->GetTimeAspect().Start();
    return true;
}

bool FakePresentation::DeactivateLink(VAsset* parent, VAsset* child)
{
    calls.push_back("Deactivate " + NameOf(parent) + " " + NameOf(child));
    if (parent->HeldComponent() && child->HeldComponent())
        parent->HeldComponent()->RemoveChild(child->HeldComponent());
    return true;
}

void FakePresentation::ResolveComponent(VAsset* asset, bool bind)
{
    if (!asset->HasComponent()) {
        auto* component = new FakeComponent(asset->GetTypeCode());
        component->timeDriven = timeDrivenComponents;
        asset->ReplaceComponent(component, true);
        asset->ApplyTimeSettings();
        asset->BindComponent();
    } else if (bind) {
        asset->BindComponent();
    }
}

void FakePresentation::DispatchToRoot(CEvent* event) { dispatched.push_back(event->GetId()); }

Guid RootId() { return Guid(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF); }

Guid IdOf(uint32_t n) { return Guid(n, 0, 0, 0); }
