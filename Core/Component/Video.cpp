/*
 * Presents a video as a texture, with settings kept in a publishable and a player kept in a buffer
 * that several videos may share. A load combines the base URL with the remote source and hands the
 * result to the buffer's media object. ApplyTime then collects pictures, sends completion events
 * and, in client mode, starts and ends loads itself. Activated videos are counted on the buffer,
 * and the last one to leave releases the player. Initialize has to come before the stored settings
 * are used, since it looks up the publishable.
 */
#include "Core/Component/Video.h"

#include "Common/Code/AuthorNotices.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Utf8.h"
#include "Common/Code/Swallowing.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Event/EventFactory.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/VideoPublishable.h"
#include "IO/MediaUrlPolicy.h"
#include "IO/Url.h"


namespace {
constexpr const char16_t* kVideoSource = u"Core\\Component\\Video";
constexpr const char16_t* kCompleteEvent = u"NotifyComplete";
constexpr const char16_t* kCameraSource = u"cam";
ComponentCreatorOf<CVideo> g_creatorOfVideo(kTypeVideo);
} // namespace

namespace {
// Calls the video through its link, so a delivery that copied the listener
// list before the video went never reaches it.
using CompletionListener = LinkedDelegate<CVideo>;
} // namespace

CVideo::CVideo() : CImageBase(u"Video", kTypeVideo), completionLink_(std::make_shared<CompletionLink>(this)) {}

CVideo::~CVideo()
{
    // A video going while activated releases the player it was the last to
    // show, without waiting: nothing here needs the worker done.
    Swallowing([this] {
        if (LeaveActiveHolders())
            QueueRelease();
    });
    RemoveCompletionListener();
    completionLink_->Cut();
}

VideoPublishable& CVideo::VideoData() const
{
    if (!videoData_)
        Raise(kVideoSource, __LINE__);
    return *videoData_;
}

CVideoBuffer& CVideo::Buffer() const
{
    CVideoBuffer* buffer = GetBuffer();
    if (!buffer)
        ThrowQVException(kVideoSource, __LINE__, E_FAIL);
    return *buffer;
}

void CVideo::Initialize(int32_t playerId, int32_t presentationId)
{
    CImageBase::Initialize(playerId, presentationId);
    videoData_ = dynamic_cast<VideoPublishable*>(GetPublishable());
    if (!videoData_)
        Raise(kVideoSource, __LINE__);
    Buffer().MakePlaceholder(IsClientMode());
}

void CVideo::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kVideoSource, __LINE__);
    if (other == this || other->GetTypeCode() != kTypeVideo)
        return;
    const auto* video = dynamic_cast<const CVideo*>(other);
    if (!video)
        return;
    CImageBase::CopyFrom(other);
    // Both flags are read first because the next two calls clear them. Those calls must still see
    // the old buffer: the listener and the holder count belong to it, and both are set up again on
    // the new buffer after the handle changes.
    const bool listening = listeningForCompletion_;
    const bool active = activeHolder_;
    RemoveCompletionListener();
    ReleaseWhenUnshared();
    SetBufferHandle(video->GetBufferHandle());
    if (listening)
        AddCompletionListener();
    if (active)
        JoinActiveHolders();
}

Publishable* CVideo::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeVideo); }

void CVideo::GetSharedBufferGuid(Guid& guid) const { Buffer().GetGuid(guid); }
void CVideo::SetSharedBufferGuid(const Guid& guid) { Buffer().SetGuid(guid); }

int32_t CVideo::GetImageWidth() { return static_cast<int32_t>(Buffer().GetConvertedWidth()); }
int32_t CVideo::GetImageHeight() { return static_cast<int32_t>(Buffer().GetConvertedHeight()); }

float CVideo::GetScaleU()
{
    // The base scale is multiplied by the share of the texture the video fills: with a base scale
    // of 1, a 640-wide video in a 1024-wide texture gives 0.625.
    scaleU_ = CImageBase::GetScaleU() * Buffer().GetUScale();
    return scaleU_;
}

float CVideo::GetScaleV()
{
    scaleV_ = CImageBase::GetScaleV() * Buffer().GetVScale();
    return scaleV_;
}

// These accessors work on the publishable, and nothing here passes a new value on to the player.
// LoadPublishable hands over loop, run, cue and volume; Load reads the remote source.
// SetPlayerLoop and its neighbours address the player directly instead.
bool CVideo::GetLoop() { return VideoData().GetLoop(); }
void CVideo::SetLoop(bool loop) { VideoData().SetLoop(loop); }
bool CVideo::GetRun() { return VideoData().GetRun(); }
void CVideo::SetRun(bool run) { VideoData().SetRun(run); }
float CVideo::GetCue() { return VideoData().GetCue(); }
void CVideo::SetCue(float seconds) { VideoData().SetCue(seconds); }
WideString CVideo::GetRemoteSource() { return VideoData().GetRemoteSource(); }
void CVideo::SetRemoteSource(const WideString& source) { VideoData().SetRemoteSource(source); }
bool CVideo::GetConnect() { return VideoData().GetConnect(); }
void CVideo::SetConnect(bool connect) { VideoData().SetConnect(connect); }

void CVideo::SetSourceUrl(const WideString& url)
{
    baseUrl_ = url;
    // Without this, the guard in Load would swallow the request for the new URL in client mode.
    loadRequested_ = false;
}

void CVideo::SetAuxiliaryUrl(const WideString& url) { auxiliaryUrl_ = url; }

bool CVideo::IsLoaded() { return Backend().IsLoaded(); }

void CVideo::Reload()
{
    // Removing first keeps one registration however often Reload runs, and adding before Load
    // means a completion of the new media finds its listener.
    RemoveCompletionListener();
    AddCompletionListener();
    Load();
}

void CVideo::Play() { Media().Play(); }
void CVideo::Stop() { Media().Stop(); }
void CVideo::Pause() { Media().Pause(); }
void CVideo::Seek(float seconds) { Media().Seek(seconds); }
void CVideo::SetPlayerVolume(float percent) { Backend().SetVolume(percent); }
float CVideo::GetPlayerVolume() { return Backend().GetVolume(); }
void CVideo::SetPlayerBalance(float value) { Backend().SetBalance(value); }
float CVideo::GetPlayerBalance() { return Backend().GetBalance(); }
void CVideo::SetPlayerLoop(bool loop) { Backend().SetLoop(loop); }
bool CVideo::GetPlayerLoop() { return Backend().GetLoop(); }

void CVideo::Load()
{
    // In client mode ApplyTime asks for a load at each frame until the media is loaded. Without
    // this guard each request would interrupt the load that the frame before had started.
    if (IsClientMode() && loadRequested_)
        return;
    loadRequested_ = true;
    const WideString remote = GetRemoteSource();
    WideString url = Url::CombineUrlText(baseUrl_, remote);
    // A load still waiting on its media, queued or running, fails at once.
    Media().Interrupt();
    Media().Initialize();
    // The test is on the remote source as written, because the combined text may already carry the
    // base URL in front of "cam".
    if (remote == WideString(kCameraSource))
        url = WideString(kCameraSource);
    // Only a presentation from this machine may play the machine's files.
    Backend().SetLocalOrigin(!IsNetworkUrl(Url(baseUrl_)));
    Media().Load(url);
}

void CVideo::Unload() { UnloadMedia(); }

void CVideo::QueueRelease()
{
    // Abandoning comes before Stop and Uninitialize are queued, or it would discard those two as
    // well.
    Media().AbandonQueued();
    Media().Interrupt();
    Media().Stop();
    Media().Uninitialize();
}

bool CVideo::UnloadMedia()
{
    QueueRelease();
    const bool finished = Buffer().WaitForMedia();
    // Cleared even when the worker ran out of time, so that the next Load in client mode is not
    // turned away.
    loadRequested_ = false;
    return finished;
}

void CVideo::JoinActiveHolders()
{
    if (activeHolder_)
        return;
    Buffer().JoinActiveHolders();
    activeHolder_ = true;
}

bool CVideo::LeaveActiveHolders()
{
    // The flag lets each video leave once per join, so a repeated deactivation cannot take away
    // another video's place. With two activated videos the count goes from 2 to 1 (false), then to
    // 0 (true), and only the second caller releases the player.
    if (!activeHolder_)
        return false;
    activeHolder_ = false;
    return Buffer().LeaveActiveHolders();
}

void CVideo::ReleaseWhenUnshared()
{
    if (!LeaveActiveHolders())
        return;
    // One bound for the whole release: a worker that did not finish the
    // unload is not waited for again.
    const bool finished = UnloadMedia();
    Buffer().Reset(IsClientMode(), finished);
}

void CVideo::LoadPublishable(const Publishable& source)
{
    CImageBase::LoadPublishable(source);
    Media().Stop();
    VideoPublishable& data = VideoData();
    Backend().SetLoop(data.GetLoop());
    Media().SetStartOffset(data.GetCue());
    Backend().SetRun(data.GetRun());
    Backend().SetVolume(data.GetVolume());
    // Outside client mode the settings are handed over but Connect is not acted on; loading is
    // left to Reload or Load.
    if (!IsClientMode())
        return;
    if (data.GetConnect())
        Load();
    else
        Unload();
}

void CVideo::OnActivationChanged(bool activated)
{
    if (activated)
        JoinActiveHolders();
    else
        ReleaseWhenUnshared();
    CImageBase::OnActivationChanged(activated);
}

void CVideo::PauseTree()
{
    CImageBase::PauseTree();
    Media().PauseOnce();
}

void CVideo::ResumeTree()
{
    CImageBase::ResumeTree();
    Media().ResumeIfRunning();
}

void CVideo::ApplyTime()
{
    if (!IsActivated())
        return;
    CVideoBuffer& buffer = Buffer();
    buffer.CollectFrame();
    SendCompletionEvents();
    // Returning here keeps client mode from asking for the failed load again at each frame.
    if (Backend().HasFailed()) {
        TellPlaybackFailure();
        return;
    }
    const int32_t time = GetLocalTime();
    if (!IsClientMode()) {
        // Outside client mode the update is only queued; a picture it produces is collected by a
        // later call.
        Media().QueueUpdate(time);
        return;
    }
    if (!GetConnect())
        Unload();
    else if (!Backend().IsLoaded())
        Load();
    if (Backend().IsLoaded()) {
        loadRequested_ = false;
        // Local time is in milliseconds and the player takes seconds: 2500 becomes 2.5.
        Media().ShowFrame(static_cast<float>(time) * 0.001f);
        // Waiting for the worker and collecting again lets the requested picture appear in this
        // same frame. If the wait times out, the earlier picture stays until a later collection.
        buffer.WaitForMedia();
        buffer.CollectFrame();
    }
}

// Runs on the worker, so it touches nothing but the atomic counter.
void CVideo::OnNotifyComplete() { pendingCompletions_.fetch_add(1); }

void CVideo::SendCompletionEvents()
{
    // The exchange takes the whole count at once: three completions since the last frame send
    // three events, and one arriving during the loop is kept for the next frame.
    for (int32_t pending = pendingCompletions_.exchange(0); pending > 0; --pending) {
        RefHolder<CEvent> event;
        EventFactory::CreateEvent(EventFactory::kOnMediaComplete, nullptr, nullptr, event);
        event->SetTarget(this);
        BubbleEvent(event.Get());
    }
}

void CVideo::TellPlaybackFailure()
{
    // A failed load was told where it failed; a failure while playing is
    // told here, once.
    const std::string failure = Backend().TakePlaybackFailure();
    if (failure.empty())
        return;
    QVLogAuthorNotice(1, kVideoSource, __LINE__, QVLOG_COMPONENT, u"\"COMPONENT: The video %s stopped playing: %s\"",
                      Url::CombineUrlText(baseUrl_, GetRemoteSource()), WideString(Utf8ToUtf16Lossy(failure)));
    RefHolder<CEvent> event;
    EventFactory::CreateEvent(EventFactory::kOnMediaError, nullptr, nullptr, event);
    event->SetTarget(this);
    BubbleEvent(event.Get());
}

void CVideo::AddCompletionListener()
{
    Media().AddListener(kCompleteEvent, new CompletionListener(completionLink_, &CVideo::OnNotifyComplete));
    listeningForCompletion_ = true;
}

void CVideo::RemoveCompletionListener()
{
    // A missing buffer is tolerated here, unlike in Buffer(), because the destructor calls this
    // outside Swallowing, where an exception would end the program. The temporary listener, built
    // from the same link and method, stands for the one that was added.
    if (CVideoBuffer* buffer = GetBuffer())
        buffer->GetMedia().RemoveListener(kCompleteEvent,
                                          CompletionListener(completionLink_, &CVideo::OnNotifyComplete));
    listeningForCompletion_ = false;
}

void CVideo::AddListener(const WideString& eventName, MemberDelegate* listener)
{
    // The listener goes to the current buffer's media. When CopyFrom changes buffers, it adds only
    // the completion listener again.
    Media().AddListener(eventName, listener);
}

void CVideo::RemoveListener(const WideString& eventName, const MemberDelegate& listener)
{
    Media().RemoveListener(eventName, listener);
}
