#include "Core/VirtualAssets/CVVideo.h"

#include "Core/Utility/ClientMode.h"
#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/MemberDelegate.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

namespace {
VAssetCreatorOf<CVVideo> g_creator(kTypeVideo);

constexpr const char16_t* kLoadEvent = u"Load";
using LoadDelegate = MemberDelegateOf<CVVideo, IAssetComponent>;

// Announced to following assets in client mode, in this order.
constexpr int32_t kAnnouncedIds[] = {VideoPublishable::GetRemoteSourceId(), VideoPublishable::GetConnectId(),
                                     VideoPublishable::GetVolumeId(),       VideoPublishable::GetLoopId(),
                                     VideoPublishable::GetRunId(),          VideoPublishable::GetCueId()};
} // namespace

CVVideo::~CVVideo() { RemoveLoadListener(HeldComponent()); }

void CVVideo::RemoveLoadListener(IAssetComponent* component)
{
    if (auto* video = dynamic_cast<IVideoComponent*>(component))
        video->GetMessaging().RemoveListener(kLoadEvent, LoadDelegate(this, &CVVideo::OnLoad, component));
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
        for (int32_t id : kAnnouncedIds)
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
    video->GetMessaging().AddListener(kLoadEvent, new LoadDelegate(this, &CVVideo::OnLoad, component));
    video->StartLoad();
}

bool CVVideo::IsMediaLoaded()
{
    auto* video = dynamic_cast<IVideoComponent*>(GetComponent());
    return !video || video->IsLoaded();
}

void CVVideo::OnLoad(IAssetComponent* component)
{
    RemoveLoadListener(component);
    auto* video = dynamic_cast<IVideoComponent*>(component);
    const bool loaded = video && video->IsLoaded();
    CEvent* event = nullptr;
    EventFactory::CreateEvent(loaded ? EventFactory::kOnBuffered : EventFactory::kOnMediaError, nullptr, nullptr,
                              &event);
    event->SetTarget(component);
    if (VAssetMediator* mediator = GetMediator())
        mediator->PostToRoot(event);
    event->Release();
}
