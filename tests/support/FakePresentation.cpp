/*
 * Plays the presentation's part for the mediator, with recording components in place of real ones.
 * Assets are made from publishable data, given their ids and then added to the mediator. When the
 * mediator asks for a link, both ends are given components, the child's is put under the parent's
 * and the child's time starts. Each link request is also written down as text for the test to
 * compare.
 */
#include "tests/support/FakePresentation.h"

#include "Common/Code/Utf8.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/ScenePublishable.h"

#include <memory>

namespace {
// A null asset is written as "-".
std::string NameOf(VAsset* asset) { return asset ? Utf16ToUtf8Lossy(asset->GetName().View()) : "-"; }
} // namespace

bool FakePresentation::ActivateLink(VAsset* parent, VAsset* child)
{
    calls.push_back("Activate " + NameOf(parent) + " " + NameOf(child));
    // The parent is not bound again if it already has a component, while the child is bound on
    // every activation.
    ResolveComponent(parent, false);
    ResolveComponent(child, true);
    parent->HeldComponent()->AddChild(child->HeldComponent());
    child->GetTimeAspect().Start();
    return true;
}

bool FakePresentation::DeactivateLink(VAsset* parent, VAsset* child)
{
    calls.push_back("Deactivate " + NameOf(parent) + " " + NameOf(child));
    // Either end may have no component by now; the call is recorded all the same.
    if (parent->HeldComponent() && child->HeldComponent())
        parent->HeldComponent()->RemoveChild(child->HeldComponent());
    return true;
}

void FakePresentation::ResolveComponent(VAsset* asset, bool bind)
{
    if (!asset->HasComponent()) {
        // A new component is bound whatever the bind argument says, after the asset's time
        // settings are applied.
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

// Frame passes this same id to the mediator, so the root must be registered under it.
Guid RootId() { return Guid(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF); }

Guid IdOf(uint32_t n) { return Guid(n, 0, 0, 0); }

VAsset* FakePresentation::AddRoot(bool loop)
{
    ScenePublishable data;
    data.SetTimeIndependent(true);
    data.SetJumpTime(2147483.0f);
    data.SetJumpTo(0.0f);
    data.SetLoopPresentation(loop);
    data.SetName(u"root");
    VAsset* root = PublishableFactory::Instance().CreateVirtualAsset(kTypeScene, data);
    root->SetMediator(&mediator);
    // The largest int32_t value, so no frame time can pass the end of the root's window.
    root->GetTimeAspect().SetDuration(0x7FFFFFFF);
    root->ApplyTimeSettings();
    root->SetSourceId(RootId());
    root->ReplaceComponent(new FakeComponent(kTypeScene), true);
    root->BindComponent();
    root->SetId(RootId());
    mediator.AddAsset(root);
    return root;
}

VAsset* FakePresentation::Add(uint32_t typeCode, uint32_t n, const char16_t* name,
                              const std::function<void(Publishable&)>& adjust)
{
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(typeCode));
    data->SetName(name);
    // Runs before the asset is created from the data, so that the changes reach it.
    if (adjust)
        adjust(*data);
    VAsset* asset = PublishableFactory::Instance().CreateVirtualAsset(typeCode, *data);
    asset->SetMediator(&mediator);
    // The source id and the asset's own id are the same here; n must differ between the assets of
    // one presentation.
    asset->SetSourceId(IdOf(n));
    asset->SetId(IdOf(n));
    asset->ApplyTimeSettings();
    mediator.AddAsset(asset);
    return asset;
}
