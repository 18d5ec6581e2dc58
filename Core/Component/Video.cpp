#include "Core/Component/Video.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Event/EventFactory.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/VideoPublishable.h"
#include "IO/MediaUrlPolicy.h"
#include "IO/Url.h"

#include <mutex>
#include <typeinfo>

namespace {
constexpr const char16_t* kSource = u"Core\\Component\\Video";
constexpr const char16_t* kCompleteEvent = u"NotifyComplete";
constexpr const char16_t* kCameraSource = u"cam";
ComponentCreatorOf<CVideo> g_creator(kTypeVideo);
} // namespace

struct CVideo::CompletionLink {
    // Recursive: the video may go from inside its own delivery.
    std::recursive_mutex lock;
    CVideo* video = nullptr;
};

namespace {
// Calls the video through its link, so a delivery that copied the listener
// list before the video went never reaches it.
class CompletionListener final : public MemberDelegate {
public:
    explicit CompletionListener(std::shared_ptr<CVideo::CompletionLink> link) : link_(std::move(link)) {}
    bool Invoke() override
    {
        std::lock_guard hold(link_->lock);
        if (link_->video)
            link_->video->OnNotifyComplete();
        return true;
    }
    bool Equals(const MemberDelegate& other) const override
    {
        return typeid(other) == typeid(*this) && static_cast<const CompletionListener&>(other).link_ == link_;
    }

private:
    std::shared_ptr<CVideo::CompletionLink> link_;
};
} // namespace

CVideo::CVideo() : CImageBase(u"Video", kTypeVideo), completionLink_(std::make_shared<CompletionLink>())
{
    completionLink_->video = this;
}

CVideo::~CVideo()
{
    RemoveCompletionListener();
    std::lock_guard hold(completionLink_->lock);
    completionLink_->video = nullptr;
}

VideoPublishable& CVideo::VideoData() const
{
    if (!videoData_)
        Raise(kSource, __LINE__);
    return *videoData_;
}

CVideoBuffer& CVideo::Buffer() const
{
    CVideoBuffer* buffer = GetBuffer();
    if (!buffer)
        ThrowQVException(kSource, __LINE__, E_FAIL);
    return *buffer;
}

void CVideo::Initialize(int32_t playerId, int32_t presentationId)
{
    CImageBase::Initialize(playerId, presentationId);
    videoData_ = dynamic_cast<VideoPublishable*>(GetPublishable());
    if (!videoData_)
        Raise(kSource, __LINE__);
    Buffer().MakePlaceholder(IsClientMode());
}

void CVideo::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kSource, __LINE__);
    if (other == this || other->GetTypeCode() != kTypeVideo)
        return;
    const auto* video = dynamic_cast<const CVideo*>(other);
    if (!video)
        return;
    CImageBase::CopyFrom(other);
    const bool listening = listeningForCompletion_;
    RemoveCompletionListener();
    SetBufferHandle(video->GetBufferHandle());
    if (listening)
        AddCompletionListener();
}

Publishable* CVideo::CreatePublishable() { return PublishableFactory::Instance().CreatePublishable(kTypeVideo); }

void CVideo::GetSharedBufferGuid(Guid& guid) const { Buffer().GetGuid(guid); }
void CVideo::SetSharedBufferGuid(const Guid& guid) { Buffer().SetGuid(guid); }

int32_t CVideo::GetImageWidth() { return static_cast<int32_t>(Buffer().GetConvertedWidth()); }
int32_t CVideo::GetImageHeight() { return static_cast<int32_t>(Buffer().GetConvertedHeight()); }

float CVideo::GetScaleU()
{
    scaleU_ = CImageBase::GetScaleU() * Buffer().GetUScale();
    return scaleU_;
}

float CVideo::GetScaleV()
{
    scaleV_ = CImageBase::GetScaleV() * Buffer().GetVScale();
    return scaleV_;
}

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
    loadRequested_ = false;
}

void CVideo::SetAuxiliaryUrl(const WideString& url) { auxiliaryUrl_ = url; }

bool CVideo::IsLoaded() { return Backend().IsLoaded(); }

void CVideo::Reload()
{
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
    if (IsClientMode() && loadRequested_)
        return;
    loadRequested_ = true;
    const WideString remote = GetRemoteSource();
    WideString url = Url::CombineUrlText(baseUrl_, remote);
    Media().Initialize();
    if (remote == WideString(kCameraSource))
        url = WideString(kCameraSource);
    // Only a presentation from this machine may play the machine's files.
    Backend().SetLocalOrigin(!IsNetworkUrl(Url(baseUrl_)));
    Media().Load(url);
}

void CVideo::Unload()
{
    Media().Stop();
    Media().Uninitialize();
    Media().WaitUntilIdle();
    loadRequested_ = false;
}

void CVideo::ReleaseWhenUnshared()
{
    if (GetBufferHandle().GetCount() != 2)
        return;
    Unload();
    Buffer().Reset(IsClientMode());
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
    if (!IsClientMode())
        return;
    if (data.GetConnect())
        Load();
    else
        Unload();
}

void CVideo::OnActivationChanged(bool activated)
{
    if (!activated)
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
    if (Backend().HasFailed())
        return;
    const int32_t time = GetLocalTime();
    if (!IsClientMode()) {
        Media().QueueUpdate(time);
        return;
    }
    if (!GetConnect())
        Unload();
    else if (!Backend().IsLoaded())
        Load();
    if (Backend().IsLoaded()) {
        loadRequested_ = false;
        Media().ShowFrame(static_cast<float>(time) * 0.001f);
        Media().WaitUntilIdle();
        buffer.CollectFrame();
    }
}

void CVideo::OnNotifyComplete() { pendingCompletions_.fetch_add(1); }

void CVideo::SendCompletionEvents()
{
    for (int32_t pending = pendingCompletions_.exchange(0); pending > 0; --pending) {
        RefHolder<CEvent> event;
        EventFactory::CreateEvent(EventFactory::kOnMediaComplete, nullptr, nullptr, event);
        event->SetTarget(this);
        BubbleEvent(event.Get());
    }
}

void CVideo::AddCompletionListener()
{
    Media().AddListener(kCompleteEvent, new CompletionListener(completionLink_));
    listeningForCompletion_ = true;
}

void CVideo::RemoveCompletionListener()
{
    if (CVideoBuffer* buffer = GetBuffer())
        buffer->GetMedia().RemoveListener(kCompleteEvent, CompletionListener(completionLink_));
    listeningForCompletion_ = false;
}

void CVideo::AddListener(const WideString& eventName, MemberDelegate* listener)
{
    Media().AddListener(eventName, listener);
}

void CVideo::RemoveListener(const WideString& eventName, const MemberDelegate& listener)
{
    Media().RemoveListener(eventName, listener);
}
