#include "Core/Component/Music.h"

#include "Common/Code/AuthorNotices.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Component/SoundOutput.h"
#include "Core/Event/EventFactory.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/MusicPublishable.h"
#include "IO/MediaUrlPolicy.h"
#include "IO/Seekable.h"
#include "IO/Url.h"
#include "Platform/SoundKit/SoundStreamIds.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace {
constexpr const char16_t* kMusicSource = u"Core\\Component\\Music";
ComponentCreatorOf<CMusic> g_creatorOfMusic(kTypeMusic);
constexpr auto kMeasurePoll = std::chrono::milliseconds(100);
} // namespace

CMusic::CMusic() : CAsset(u"Sound", kTypeMusic)
{
    Reset();
}

CMusic::~CMusic()
{
    // The last holder stops the download first: a decoder waiting in the
    // stream for bytes that never come is released, so closing the channel
    // does not wait on it.
    if (GetBufferHandle().GetCount() == 1)
        GetBuffer()->Close();
    CloseChannel();
    GetBuffer()->RemoveMusic(this);
}

void CMusic::Initialize(int32_t playerId, int32_t presentationId)
{
    CAsset::Initialize(playerId, presentationId);
    musicData_ = dynamic_cast<MusicPublishable*>(GetPublishable());
    if (!musicData_)
        Raise(kMusicSource, __LINE__);
}

MusicPublishable& CMusic::MusicData() const
{
    if (!musicData_)
        Raise(kMusicSource, __LINE__);
    return *musicData_;
}

Publishable* CMusic::CreatePublishable() { return new MusicPublishable; }

void CMusic::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kMusicSource, __LINE__);
    if (other != this && other->GetTypeCode() == kTypeMusic)
        Assign(*static_cast<const CMusic*>(other));
}

void CMusic::Assign(const CMusic& other)
{
    CAsset::CopyFrom(&other);
    AssignData(other);
}

void CMusic::AssignData(const CMusic& other)
{
    if (musicData_ && other.musicData_)
        musicData_->Assign(*other.musicData_);
    SwitchBuffer(other.GetBufferHandle());
}

void CMusic::SwitchBuffer(const QVSharedPtr<CMusicStreamBuffer>& buffer)
{
    if (buffer.Get() == GetBuffer())
        return;
    // The channel reads the old buffer, which may go with this switch.
    CloseChannel();
    GetBuffer()->RemoveMusic(this);
    SetBufferHandle(buffer);
    GetBuffer()->AddMusic(this);
}

void CMusic::GetSharedBufferGuid(Guid& guid) const { GetBuffer()->GetGuid(guid); }
void CMusic::SetSharedBufferGuid(const Guid& guid) { GetBuffer()->SetGuid(guid); }

float CMusic::GetBalance() { return MusicData().GetBalance(); }
void CMusic::SetBalance(float value) { MusicData().GetBalance() = value; }
bool CMusic::GetLoop() { return MusicData().GetLoop(); }
void CMusic::SetLoop(bool loop) { MusicData().GetLoop() = loop; }
float CMusic::GetVolume() { return MusicData().GetVolume(); }
void CMusic::SetVolume(float value) { MusicData().GetVolume() = value; }
void CMusic::Pause() { playState_ = kPaused; }
void CMusic::Stop() { playState_ = kStopped; }
void CMusic::Play() { playState_ = kPlaying; }

void CMusic::Seek(float seconds)
{
    if (!output_ || streamId_ == kNoStream)
        return;
    if (!openedWhileArriving_) {
        output_->Seek(streamId_, seconds);
        return;
    }
    // A new decoder starts there, from the bytes already here.
    CloseChannel();
    seekedTo_ = seconds;
}

void CMusic::SetSourceUrl(const WideString& url) { baseUrl_ = url; }
void CMusic::SetRemoteSrcText(const WideString& url) { MusicData().GetRemoteSrc() = url; }
bool CMusic::IsBuffered() { return GetBuffer()->IsReady(); }
bool CMusic::HasError() { return GetBuffer()->HasError(); }
bool CMusic::IsComplete() { return GetBuffer()->IsComplete(); }
bool CMusic::IsConnected() { return GetBuffer()->IsConnected(); }

void CMusic::CloseChannel()
{
    if (streamId_ == kNoStream)
        return;
    const int32_t id = streamId_;
    streamId_ = kNoStream;
    // The decoder may wait in the stream for bytes that do not come: let go
    // first, it ends, and closing the channel does not wait on it.
    GetBuffer()->ReleaseReader();
    if (output_)
        output_->CloseStream(id);
    SoundStreamIds::Instance().Release(id);
}

WideString CMusic::ResolveUrl(const WideString& remote) const
{
    const WideString url = Url::CombineUrlText(baseUrl_, remote);
    if (baseUrl_.GetLength() > 0 && !IsMediaUrlAllowed(Url(baseUrl_), Url(url))) {
        QVLogAuthorNotice(1, kMusicSource, __LINE__, QVLOG_COMPONENT,
                          u"\"COMPONENT: The presentation may not reach the music at %s.\"", url);
        return WideString();
    }
    return url;
}

void CMusic::StartBuffering()
{
    toldRefusal_ = false;
    try {
        CloseChannel();
        const WideString url = ResolveUrl(MusicData().GetRemoteSrc());
        if (url.GetLength() == 0) {
            GetBuffer()->Fail();
            return;
        }
        GetBuffer()->SetDecodedByteAccount(account_);
        GetBuffer()->Open(url);
    } catch (...) {
        GetBuffer()->Fail();
    }
}

void CMusic::StartStream()
{
    // Asked again while the download runs (a script polling for it), the
    // download goes on rather than starting over.
    if (!GetBuffer()->IsOpen())
        StartBuffering();
}

bool CMusic::IsStreamReady() { return IsBuffered() || IsComplete(); }

void CMusic::FinishUpdate(FrameContext& frame)
{
    SendQueuedEvents();
    if (output_) {
        try {
            GetBuffer()->FailIfStalled();
            MusicPublishable& data = MusicData();
            if (streamId_ != kNoStream && StopIfDecodingFailed()) {
                // Told; nothing plays until the music is buffered again.
            } else if (streamId_ != kNoStream) {
                output_->SetVolume(streamId_, data.GetVolume());
                output_->SetPan(streamId_, data.GetBalance());
                if (playState_ == kPlaying)
                    output_->Play(streamId_);
                else if (playState_ == kPaused)
                    output_->SetPaused(streamId_, true);
                else if (openedWhileArriving_)
                    CloseChannel(); // rewound: the next play opens it again at its cue
                else
                    output_->Stop(streamId_);
            } else if (playState_ == kPlaying && IsStreamReady()) {
                OpenChannel();
            }
            if (playState_ == kStopped)
                seekedTo_.reset();
        } catch (...) {
            GetBuffer()->Fail();
        }
    }
    CAsset::FinishUpdate(frame);
}

bool CMusic::StopIfDecodingFailed()
{
    const std::string failure = output_->GetFailure(streamId_);
    if (failure.empty())
        return false;
    CMusicStreamBuffer& buffer = *GetBuffer();
    // A download cut short was told already; the decoder only met its end.
    if (!buffer.HasError())
        QVLogAuthorNotice(1, kMusicSource, __LINE__, QVLOG_COMPONENT,
                          u"\"COMPONENT: The music %s stopped playing %s: %s.\"", GetName(), buffer.GetUrlText(),
                          WideString(Utf8ToUtf16Lossy(failure)));
    CloseChannel();
    // What it downloaded is of no more use: the download stops, the bytes go.
    buffer.Abandon();
    return true;
}

void CMusic::OpenChannel()
{
    MusicPublishable& data = MusicData();
    CMusicStreamBuffer& buffer = *GetBuffer();
    // Known before the decoder starts: a stream that completes later still
    // has a decoder that took it for one it cannot move back in.
    openedWhileArriving_ = !buffer.IsComplete();
    const std::optional<float> seekedTo = std::exchange(seekedTo_, std::nullopt);
    const float start = seekedTo && openedWhileArriving_ ? *seekedTo : data.GetCue();
    // An id of the process's allocator: the asset id plus the presentation
    // id could meet another stream's.
    streamId_ = SoundStreamIds::Instance().Acquire();
    buffer.TakeReader();
    // A channel opened again reads from the first byte, wherever the last
    // decoder stopped.
    buffer.Seek(kSeekFromStart, 0);
    output_->OpenStream(&buffer, streamId_, data.GetLoop(), start, data.GetVolume(), data.GetBalance());
    if (const std::string refusal = output_->GetRefusal(streamId_); !refusal.empty() && !std::exchange(toldRefusal_, true))
        QVLogAuthorNotice(1, kMusicSource, __LINE__, QVLOG_COMPONENT,
                          u"\"COMPONENT: The music %s cannot be played from %s: %s.\"", GetName(),
                          buffer.GetUrlText(), refusal);
    output_->Play(streamId_);
    // A channel that can move starts at its cue, so that a rewind goes back
    // there; then it moves to the place.
    if (seekedTo && !openedWhileArriving_)
        output_->Seek(streamId_, *seekedTo);
}

void CMusic::SendQueuedEvents()
{
    for (const int32_t eventId : GetBuffer()->TakeEvents(this)) {
        try {
            SendEvent(eventId);
        } catch (...) {
            // An event nobody could take is dropped.
        }
    }
}

void CMusic::SendEvent(int32_t eventId)
{
    RefHolder<CEvent> event;
    EventFactory::CreateEvent(eventId, nullptr, nullptr, event);
    event->SetTarget(this);
    const int32_t message[] = {GetPresentationId()};
    BroadcastRegistry::Instance().BroadcastSecondary(message, event.Get());
}

void CMusic::OnParentActiveChanged(bool parentActive)
{
    if (!parentActive && output_ && streamId_ != kNoStream)
        output_->SetPaused(streamId_, true);
}

void CMusic::OnActivationChanged(bool activated)
{
    if (activated && !output_ && !IsClientMode()) {
        // Without a sound output (a player made without sound, a tool
        // that only loads) the music stays silent; the rest of the tree
        // activates as it would.
        output_ = SoundOutputs::Find(static_cast<int32_t>(GetPlayerId()));
        playState_ = MusicData().GetRun() ? kPlaying : kStopped;
    } else if (!activated && output_) {
        CloseChannel();
        output_ = nullptr;
    }
    CAsset::OnActivationChanged(activated);
}

void CMusic::PauseTree()
{
    savedPlayState_ = playState_;
    playState_ = kPaused;
}

void CMusic::ResumeTree() { playState_ = savedPlayState_; }

void CMusic::Reset()
{
    CloseChannel();
    musicData_ = nullptr;
    output_ = nullptr;
    playState_ = kStopped;
    GetBuffer()->RemoveMusic(this);
    GetBuffer()->AddMusic(this);
}

void CMusic::MeasureDuration(const WideString& url)
{
    MusicPublishable& data = MusicData();
    data.SetDuration(0.0f);
    CloseChannel();
    CMusicStreamBuffer& buffer = *GetBuffer();
    buffer.Close();
    const WideString resolved = ResolveUrl(url);
    if (resolved.GetLength() == 0)
        return;
    buffer.SetDecodedByteAccount(account_);
    // Nothing reads it: it is downloaded to its end to be measured.
    buffer.Open(resolved, MediaStream::Pacing::Whole);
    // Bounded: a server that never finishes must not hold the caller.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMeasureWaitMs);
    while (!buffer.IsComplete() && !buffer.HasError()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            QVLogMessage(1, kMusicSource, __LINE__, QVLOG_COMPONENT,
                         u"\"COMPONENT: The music at %s did not finish downloading in time.\"", resolved);
            buffer.Close();
            return;
        }
        std::this_thread::sleep_for(kMeasurePoll);
    }
    if (!buffer.IsComplete())
        return;
    ISoundOutput* output = SoundOutputs::Find(static_cast<int32_t>(GetPlayerId()));
    if (!output)
        Raise(kMusicSource, __LINE__);
    float seconds = 0.0f;
    try {
        seconds = SoundOutputs::ProbeLengthSeconds(*output, buffer);
    } catch (...) {
        buffer.Close();
        throw;
    }
    buffer.Close();
    data.SetDuration(seconds);
}
