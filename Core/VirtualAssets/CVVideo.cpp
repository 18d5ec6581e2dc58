/*
 * Runs a video component's load and turns its outcome into an event for the root. LoadMedia stores
 * a link to this asset, registers a listener that holds it and starts the load; OnLoad then takes
 * the listener back and posts the event. The link and the component pointer are shared between
 * threads under loadLock_. A change of component, a new load and destruction each cut the old link
 * first.
 */
#include "Core/VirtualAssets/CVVideo.h"

#include "Core/Utility/ClientMode.h"
#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

namespace {
VAssetCreatorOf<CVVideo> g_creatorOfCVVideo(kTypeVideo);

constexpr const char16_t* kLoadEvent = u"Load";
using LoadDelegate = LinkedDelegate<CVVideo, IAssetComponent>;

// The listener is identified by a delegate built afresh, so link, method and component must be the
// same as those given to AddListener.
void TakeBackListener(IAssetComponent* component, const std::shared_ptr<GuardedLink<CVVideo>>& link)
{
    if (auto* video = dynamic_cast<IVideoComponent*>(component))
        video->GetMessaging().RemoveListener(kLoadEvent, LoadDelegate(link, &CVVideo::OnLoad, component));
}

// Announced to following assets in client mode, in this order.
constexpr int32_t kVideoAnnouncedIds[] = {VideoPublishable::GetRemoteSourceId(), VideoPublishable::GetConnectId(),
                                     VideoPublishable::GetVolumeId(),       VideoPublishable::GetLoopId(),
                                     VideoPublishable::GetRunId(),          VideoPublishable::GetCueId()};
} // namespace

// Done here, while this class's members still exist, because a load callback may still be running
// on the worker.
CVVideo::~CVVideo() { RemoveLoadListener(); }

void CVVideo::RemoveLoadListener()
{
    std::shared_ptr<LoadLink> link;
    IAssetComponent* component = nullptr;
    {
        std::lock_guard hold(loadLock_);
        // Link and component are taken out together, so a second call finds no link and returns
        // early.
        link.swap(loadLink_);
        component = loadComponent_;
        loadComponent_ = nullptr;
    }
    if (!link)
        return;
    // Cut outside the lock: it waits for a running OnLoad, which itself takes loadLock_, so
    // holding the lock here could deadlock. Cutting before removal also stops a callback that the
    // component is just about to make.
    link->Cut();
    TakeBackListener(component, link);
}

void CVVideo::SetComponent(const RefHolder<IAssetComponent>& handle, bool announce)
{
    // Setting the same component again keeps its listener, so a load under way is still reported.
    // For a different one the listener goes before the base call, as loadComponent_ is a plain
    // pointer that keeps nothing alive.
    if (handle.Get() != HeldComponent())
        RemoveLoadListener();
    VAssetOf::SetComponent(handle, announce);
}

void CVVideo::BindComponent()
{
    Publishable* data = GetPublishable();
    if (data && GetMediator()) {
        if (auto* video = dynamic_cast<IVideoComponent*>(HeldComponent())) {
            WideString url;
            GetMediator()->GetBaseUrl(url);
            video->SetBaseUrl(url);
        }
    }
    if (IsClientMode() && data) {
        for (int32_t id : kVideoAnnouncedIds)
            GetAttributeObservers().NotifyAttributeChanged(id, data);
    }
    VAsset::BindComponent();
}

void CVVideo::LoadMedia()
{
    IAssetComponent* component = GetComponent();
    auto* video = dynamic_cast<IVideoComponent*>(component);
    if (!video)
        return;
    if (GetMediator()) {
        WideString url;
        GetMediator()->GetBaseUrl(url);
        video->SetBaseUrl(url);
    }
    // The members remember a single listener, so the previous one must go before they are
    // overwritten or it could no longer be taken back.
    RemoveLoadListener();
    auto link = std::make_shared<LoadLink>(this);
    {
        // Stored before the listener is added and the load starts, because OnLoad may run on the
        // worker at once and needs the link to remove itself.
        std::lock_guard hold(loadLock_);
        loadLink_ = link;
        loadComponent_ = component;
    }
    video->GetMessaging().AddListener(kLoadEvent, new LoadDelegate(link, &CVVideo::OnLoad, component));
    video->StartLoad();
}

bool CVVideo::IsMediaLoaded()
{
    auto* video = dynamic_cast<IVideoComponent*>(GetComponent());
    // An asset without a video component counts as loaded, so it holds up no one waiting for
    // media.
    return !video || video->IsLoaded();
}

void CVVideo::OnLoad(IAssetComponent* component)
{
    // Heard once: the listener goes, the link stays until the next load.
    std::shared_ptr<LoadLink> link;
    {
        std::lock_guard hold(loadLock_);
        // The copied shared pointer keeps the link alive after the lock is released, even if the
        // control thread swaps the member out meanwhile.
        link = loadLink_;
    }
    if (link)
        TakeBackListener(component, link);
    auto* video = dynamic_cast<IVideoComponent*>(component);
    // A component that is not a video counts as a failed load and is reported as a media error.
    const bool loaded = video && video->IsLoaded();
    CEvent* event = nullptr;
    EventFactory::CreateEvent(loaded ? EventFactory::kOnBuffered : EventFactory::kOnMediaError, nullptr, nullptr,
                              &event);
    event->SetTarget(component);
    if (VAssetMediator* mediator = GetMediator())
        mediator->PostToRoot(event);
    // Gives back the reference CreateEvent added; without a mediator the event goes unposted.
    event->Release();
}
