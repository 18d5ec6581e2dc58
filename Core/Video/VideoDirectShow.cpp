#include "Core/Video/VideoDirectShow.h"

#include "Core/Video/VideoCapture.h"

#include "Common/Code/AuthorNotices.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/VideoFrameSink.h"
#include "Core/Utility/ClientMode.h"
#include "IO/Url.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {
constexpr const char16_t* kVideoDirectShowSource = u"_Win32\\Core\\Video\\VideoDirectShow";
constexpr const char16_t* kCameraSource = u"cam";
constexpr int32_t kBitsPerPixel = 32;
// How long a positioned frame may take to show in an authoring host (the
// time the host waits for a run and a pause of the playback).
constexpr auto kShowFrameWait = std::chrono::milliseconds(200);
// How long a load waits for the first picture, looking for a failure.
constexpr auto kFirstPictureWait = std::chrono::milliseconds(3000);
constexpr auto kFailurePoll = std::chrono::milliseconds(10);

// Where the media layer finds the source: a file URL as its path, anything
// else as it stands (the layer's whitelist decides what opens).
std::string MediaLocation(const WideString& source)
{
    const Url url(source);
    const WideString scheme = url.GetScheme();
    if (scheme.EqualsNoCase(WideString(u"file")) || scheme.EqualsNoCase(WideString(u"rfile"))) {
        const WideString path = url.GetLocalPath();
        if (!path.IsEmpty())
            return Utf16ToUtf8Lossy(path.View());
    }
    return Utf16ToUtf8Lossy(source.View());
}

// Toward zero, within what 32 bits hold; NaN gives 0.
int32_t Truncated(double value)
{
    if (std::isnan(value))
        return 0;
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::clamp(std::trunc(value), -limit, limit));
}
} // namespace

CVideoDirectShow::CVideoDirectShow()
{
    clock_.SetAudioClock([this](double& seconds) { return audio_.GetClockSeconds(seconds); });
}

CVideoDirectShow::~CVideoDirectShow()
{
    try {
        Uninitialize();
    } catch (...) {
    }
}

void CVideoDirectShow::Init(IVideoPlaybackOwner* owner, VideoFrameSink* sink)
{
    if (!sink)
        ThrowQVException(kVideoDirectShowSource, 76, MakeHResult(0x800455F0u));
    if (!owner)
        ThrowQVException(kVideoDirectShowSource, 77, MakeHResult(0x800455F0u));
    owner_ = owner;
    sink_ = sink;
    volume_ = kFull;
    balance_ = 0;
    loop_ = false;
    startOffset_ = 0.0f;
    run_ = false;
    videoWidth_ = -1;
    videoHeight_ = -1;
    duration_ = 0;
    stateBeforePause_ = kStatePaused;
    loaded_ = false;
    playing_ = false;
    started_ = false;
    failed_ = false;
    pausedOnce_ = false;
}

std::shared_ptr<Media::MediaSource> CVideoDirectShow::CurrentSource()
{
    std::lock_guard hold(sourceLock_);
    return source_;
}

bool CVideoDirectShow::HasFailed() const
{
    if (failed_)
        return true;
    std::lock_guard hold(sourceLock_);
    return source_ && source_->HasFailed();
}

std::string CVideoDirectShow::TakePlaybackFailure()
{
    std::lock_guard hold(sourceLock_);
    if (!loaded_ || !source_ || failureTaken_ || aborted_ || interruptions_ > 0 || !source_->HasFailed())
        return std::string();
    failureTaken_ = true;
    return source_->GetError();
}

void CVideoDirectShow::Abort()
{
    std::shared_ptr<Media::MediaSource> source;
    {
        std::lock_guard hold(sourceLock_);
        aborted_ = true;
        source = source_;
    }
    if (source)
        source->Stop();
}

void CVideoDirectShow::Interrupt()
{
    std::shared_ptr<Media::MediaSource> source;
    {
        std::lock_guard hold(sourceLock_);
        ++interruptions_;
        source = source_;
    }
    // Only told: the worker waits for the source's end when it releases it,
    // so the caller never does.
    if (source)
        source->RequestStop();
}

void CVideoDirectShow::EndInterrupt()
{
    std::lock_guard hold(sourceLock_);
    if (interruptions_ > 0)
        --interruptions_;
}

bool CVideoDirectShow::IsCutShort() const
{
    std::lock_guard hold(sourceLock_);
    return aborted_ || interruptions_ > 0;
}

void CVideoDirectShow::Initialize()
{
    if (graph_)
        TearDownGraph();
    graph_ = true;
}

void CVideoDirectShow::TearDownGraph()
{
    ReleaseMedia();
    graph_ = false;
}

void CVideoDirectShow::ReleaseMedia()
{
    if (renderer_)
        renderer_->SetActive(false);
    stream_.reset();
    std::shared_ptr<Media::MediaSource> source;
    {
        std::lock_guard hold(sourceLock_);
        source.swap(source_);
    }
    if (source)
        source->Stop();
    renderer_.reset();
    clock_.Pause();
    clock_.SetPosition(0.0);
}

void CVideoDirectShow::FailLoad(const WideString& source, int32_t line)
{
    TearDownGraph();
    QVLogMessage(1, kVideoDirectShowSource, line, QVLOG_COMPONENT, u"CVideoDirectShow::Load ( %s )", source);
    failed_ = true;
}

bool CVideoDirectShow::Load(const WideString& source)
{
    bool result = false;
    if (!graph_)
        loaded_ = false;
    else if (source == WideString(kCameraSource))
        result = LoadCamera(source);
    else if (!source.IsEmpty()) {
        failed_ = false;
        result = LoadMedia(source);
    }
    loaded_ = result;
    return result;
}

std::shared_ptr<Media::MediaSource> CVideoDirectShow::NewSource()
{
    // A second load replaces what the first connected.
    ReleaseMedia();
    auto media = std::make_shared<Media::MediaSource>();
    std::lock_guard hold(sourceLock_);
    if (aborted_ || interruptions_ > 0)
        return nullptr;
    renderer_ = std::make_unique<DirectShowFilter>(sink_);
    source_ = media;
    failureTaken_ = false;
    return media;
}

bool CVideoDirectShow::LoadCamera(const WideString& source)
{
    auto media = NewSource();
    if (!media)
        return false;
    // Without the user's consent or a device the load fails as for a
    // machine without a camera.
    if (!OpenVideoCapture(*media).IsOpened() || !Connect(media, true)) {
        FailLoad(source, __LINE__);
        return false;
    }
    return true;
}

bool CVideoDirectShow::LoadMedia(const WideString& source)
{
    auto media = NewSource();
    if (!media)
        return false;
    Media::MediaSourceOptions options;
    options.origin = localOrigin_ ? Media::MediaOrigin::Local : Media::MediaOrigin::Network;
    // Without a voice of the mixer the video plays silent.
    if (audio_.IsOpen() || audio_.Open()) {
        options.audioSink = audio_.GetSink();
        options.audioRate = audio_.GetRate();
    }
    if (!media->Open(MediaLocation(source), options)) {
        // Unless stopped on purpose, an author's mistake as often as not: a
        // URL that names nothing.
        bool stopped = false;
        {
            std::lock_guard hold(sourceLock_);
            stopped = aborted_ || interruptions_ > 0;
        }
        if (!stopped)
            QVLogAuthorNotice(1, kVideoDirectShowSource, __LINE__, QVLOG_COMPONENT,
                              u"\"COMPONENT: The video %s cannot be played: %s\"", source,
                              WideString(Utf8ToUtf16Lossy(media->GetError())));
        FailLoad(source, __LINE__);
        return false;
    }
    audio_.SetVolume(volume_);
    audio_.SetBalance(balance_);
    audio_.ApplyLoadVolume();
    if (!Connect(media, false)) {
        FailLoad(source, __LINE__);
        return false;
    }
    return true;
}

// The opened source, paused on its first picture, becomes what the renderer
// shows. False when the media fails before its first picture.
bool CVideoDirectShow::Connect(const std::shared_ptr<Media::MediaSource>& source, bool live)
{
    clock_.Pause();
    clock_.SetPosition(0.0);
    playing_ = false;
    const double seconds = source->GetDurationSeconds();
    duration_ = seconds > 0.0 ? static_cast<int64_t>(seconds * kUnitsPerSecond) : 0;
    if (!source->HasVideo())
        return !source->HasFailed();
    // Decoded pictures come top row first.
    renderer_->SetMediaType(source->GetWidth(), -source->GetHeight(), kBitsPerPixel);
    const DirectShowFilter::VideoRect rect = renderer_->GetVideoRect();
    videoWidth_ = rect.right - rect.left;
    videoHeight_ = rect.bottom - rect.top;
    sink_->SetVideoSize(videoWidth_, videoHeight_, VideoFrameSink::kFormatRGB32);
    renderer_->SetActive(true);
    stream_ = std::make_unique<VideoStreamThread>(*source, clock_, *renderer_, live);
    const uint64_t firstPicture = stream_->WantPicture();
    // Media that does not decode fails its load; media that is merely slow
    // (a network) loads, and a later failure shows as the playback's.
    const auto deadline = std::chrono::steady_clock::now() + kFirstPictureWait;
    while (!stream_->WaitForPicture(firstPicture, kFailurePoll)) {
        if (source->HasFailed() || IsCutShort())
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return true;
}

void CVideoDirectShow::Play()
{
    if (!graph_)
        return;
    if (auto source = CurrentSource())
        source->Play();
    audio_.Play();
    clock_.Play();
    playing_ = true;
}

void CVideoDirectShow::Pause()
{
    if (!graph_)
        return;
    if (auto source = CurrentSource())
        source->Pause();
    audio_.Pause();
    clock_.Pause();
    playing_ = false;
}

void CVideoDirectShow::Stop()
{
    Pause();
    audio_.Stop();
}

void CVideoDirectShow::SeekTo(double seconds)
{
    auto source = CurrentSource();
    if (!source)
        return;
    const double target = std::max(0.0, seconds);
    MoveTo(*source, target, target);
}

uint64_t CVideoDirectShow::MoveTo(Media::MediaSource& source, double sourceSeconds, double clockSeconds)
{
    const auto move = [&] {
        source.Seek(sourceSeconds);
        clock_.SetPosition(clockSeconds);
    };
    if (!stream_) {
        move();
        return 0;
    }
    return stream_->MoveThenWantPicture(move);
}

void CVideoDirectShow::Seek(float seconds) { SeekTo(seconds); }

int64_t CVideoDirectShow::FramePosition(float seconds) const
{
    const double units = (static_cast<double>(seconds) + static_cast<double>(startOffset_.load())) * kUnitsPerSecond;
    // Within what a 64-bit count of units holds (2^62, about 14,600 years).
    constexpr double kLimit = 4.6e18;
    int64_t position = std::isnan(units) ? 0 : static_cast<int64_t>(std::clamp(units, -kLimit, kLimit));
    if (position > duration_ && duration_ > 0)
        position = loop_ ? position % duration_ : duration_;
    return position;
}

void CVideoDirectShow::ShowFrame(float seconds)
{
    auto source = CurrentSource();
    if (!source)
        return;
    const int64_t position = FramePosition(seconds);
    const double at = static_cast<double>(position) / kUnitsPerSecond;
    const uint64_t request = MoveTo(*source, std::max(0.0, at), at);
    // An authoring host draws right after: the picture must be there.
    if (stream_ && IsClientMode())
        stream_->WaitForPicture(request, kShowFrameWait);
}

void CVideoDirectShow::Update()
{
    if (run_ && !started_) {
        started_ = true;
        ShowFrame(0.0f);
        Play();
        return;
    }
    if (!playing_ || !loop_)
        return;
    auto source = CurrentSource();
    if (source && source->TakeEndOfStream()) {
        owner_->OnComplete();
        ShowFrame(0.0f);
        Play();
    }
}

void CVideoDirectShow::PauseOnce()
{
    if (pausedOnce_)
        return;
    pausedOnce_ = true;
    stateBeforePause_ = playing_ ? kStateRunning : kStatePaused;
    Pause();
    playing_ = false;
}

void CVideoDirectShow::Uninitialize()
{
    Stop();
    TearDownGraph();
    videoWidth_ = -1;
    videoHeight_ = -1;
    loaded_ = false;
    started_ = false;
    playing_ = false;
    failed_ = false;
}

void CVideoDirectShow::SetVolume(float percent)
{
    volume_ = Truncated((static_cast<double>(percent) - 100.0) * 100.0);
    audio_.SetVolume(volume_);
}

void CVideoDirectShow::SetBalance(float balance)
{
    balance_ = Truncated(static_cast<double>(balance) * 100.0);
    audio_.SetBalance(balance_);
}
