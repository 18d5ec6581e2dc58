/*
 * Prepares a music component for streaming and reports on its stream and length. BindComponent
 * hands over the base URL and the decoded-byte account, announces attributes in client mode and
 * then runs the base binding. LoadMedia starts the stream, and IsMediaLoaded tells whether it is
 * ready.
 */
#include "Core/VirtualAssets/CVMusic.h"

#include "Core/Utility/ClientMode.h"
#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"
#include "Core/VirtualAssets/VTimeSettings.h"

namespace {
VAssetCreatorOf<CVMusic> g_creatorOfCVMusic(kTypeMusic);

// Announced to following assets in client mode, in this order.
constexpr int32_t kMusicAnnouncedIds[] = {MusicPublishable::GetRemoteSrcId(), MusicPublishable::GetLoopId(),
                                     MusicPublishable::GetRunId(), MusicPublishable::GetCueId()};
} // namespace

void CVMusic::BindComponent()
{
    Publishable* data = GetPublishable();
    if (data && GetMediator()) {
        if (auto* music = dynamic_cast<IMusicComponent*>(HeldComponent())) {
            WideString url;
            GetMediator()->GetBaseUrl(url);
            music->SetBaseUrl(url);
            music->SetDecodedByteAccount(GetMediator()->GetDecodedByteAccount());
        }
    }
    // This needs the data object but neither a mediator nor a component, so attributes are
    // announced even when the block above did nothing.
    if (IsClientMode() && data) {
        for (int32_t id : kMusicAnnouncedIds)
            GetAttributeObservers().NotifyAttributeChanged(id, data);
    }
    // The base step comes last, so the component already has its URL and byte account when it
    // runs.
    VAsset::BindComponent();
}

void CVMusic::LoadMedia()
{
    if (auto* music = dynamic_cast<IMusicComponent*>(GetComponent()))
        music->StartStream();
}

bool CVMusic::IsMediaLoaded()
{
    auto* music = dynamic_cast<IMusicComponent*>(GetComponent());
    // Without a music component there is nothing to wait for, so the media counts as loaded.
    return !music || music->IsStreamReady();
}

int64_t CVMusic::GetDurationMs()
{
    auto* data = dynamic_cast<MusicPublishable*>(GetPublishable());
    return data ? DurationMs(data->GetDuration()) : 0;
}
