/*
 * Feeds a video's sound to one mixer voice through a push stream. Open creates the two together
 * and ReleaseVoice drops them together, so a null stream means there is no voice to control.
 * Volume, balance and restart time live outside the stream and therefore outlast a reopening.
 * Public methods that touch the stream take the lock, while the private helpers expect it to be
 * held already.
 */
#include "Core/Video/VideoAudioOutput.h"

#include "Core/Video/AudioLevels.h"

#include "Core/Utility/ClientMode.h"
#include "Platform/SoundKit/PushStream.h"
#include "Platform/SoundKit/SoundKit.h"

namespace {

// Half a second of sound waits for the mix: enough to ride over a slow
// decode, little enough that a pause or a seek is heard soon.
constexpr int32_t kBufferedSecondsDivisor = 2;

} // namespace

VideoAudioOutput::VideoAudioOutput() = default;

VideoAudioOutput::~VideoAudioOutput()
{
    std::lock_guard guard(lock_);
    ReleaseVoice();
}

bool VideoAudioOutput::Open()
{
    std::lock_guard guard(lock_);
    // The old voice goes first, so it is free to be taken again, and a failed Open leaves the
    // output closed.
    ReleaseVoice();
    if (!SoundKit::IsInitialised())
        return false;
    rate_ = SoundKit::GetMixRate();
    // The size is in frames: at a mixing rate of 48000 the buffer holds 24000.
    auto stream = std::make_shared<SoundKit::PushStream>(static_cast<size_t>(rate_ / kBufferedSecondsDivisor));
    const StereoGains gains = GainsFor(volume_, balance_);
    stream->SetGains(gains.left, gains.right);
    const int32_t voice = SoundKit::PlayPushStream(stream, true);
    if (voice == SoundKit::kNoVoice)
        return false;
    // Members are set only once a voice was given; on failure the local stream is simply let go.
    stream_ = std::move(stream);
    voice_ = voice;
    return true;
}

void VideoAudioOutput::ReleaseVoice()
{
    if (voice_ != SoundKit::kNoVoice)
        SoundKit::StopVoice(voice_);
    voice_ = SoundKit::kNoVoice;
    stream_.reset();
}

bool VideoAudioOutput::IsOpen() const
{
    std::lock_guard guard(lock_);
    return stream_ != nullptr;
}

// The caller holds the lock, which is not recursive. IsOpen looks at the stream alone, whereas
// this also asks the kit, so it notices a voice that ended there.
bool VideoAudioOutput::HasLiveVoice() const
{
    return stream_ && SoundKit::IsPlaying(voice_);
}

int32_t VideoAudioOutput::GetRate() const
{
    std::lock_guard guard(lock_);
    return stream_ ? rate_ : SoundKit::GetMixRate();
}

void VideoAudioOutput::SetVolume(int32_t volume)
{
    std::lock_guard guard(lock_);
    volume_ = ClampVolume(volume);
    ApplyGains(volume_);
}

void VideoAudioOutput::SetBalance(int32_t balance)
{
    std::lock_guard guard(lock_);
    balance_ = ClampBalance(balance);
    // Uses the stored volume, so a change of balance also ends the full volume that
    // ApplyLoadVolume may have set.
    ApplyGains(volume_);
}

void VideoAudioOutput::ApplyLoadVolume()
{
    std::lock_guard guard(lock_);
    // Only the gains change; GetVolume still answers the stored volume, and the next SetVolume is
    // heard as usual.
    ApplyGains(IsClientMode() ? kFullVolume : volume_.load());
}

void VideoAudioOutput::ApplyGains(int32_t volume)
{
    if (!stream_)
        return;
    const StereoGains gains = GainsFor(volume, balance_);
    stream_->SetGains(gains.left, gains.right);
}

void VideoAudioOutput::Play()
{
    std::lock_guard guard(lock_);
    if (stream_)
        SoundKit::SetPaused(voice_, false);
}

void VideoAudioOutput::Pause()
{
    std::lock_guard guard(lock_);
    if (stream_)
        SoundKit::SetPaused(voice_, true);
}

void VideoAudioOutput::Stop()
{
    std::lock_guard guard(lock_);
    if (!stream_)
        return;
    SoundKit::SetPaused(voice_, true);
    stream_->Clear();
}

bool VideoAudioOutput::GetClockSeconds(double& seconds) const
{
    std::lock_guard guard(lock_);
    if (!stream_ || rate_ <= 0)
        return false;
    const uint64_t played = stream_->GetPlayedFrames();
    if (played == 0)
        return false;
    // After a restart at 12 s, 24000 frames taken at a rate of 48000 give 12.5 s.
    seconds = restartSeconds_ + static_cast<double>(played) / rate_;
    return true;
}

size_t VideoAudioOutput::GetBufferedFrames() const
{
    std::lock_guard guard(lock_);
    return stream_ ? stream_->GetBufferedFrames() : 0;
}

size_t VideoAudioOutput::WriteAudio(const float* stereoFrames, size_t frameCount)
{
    std::lock_guard guard(lock_);
    // Nobody hears it: taken and dropped, so the video is not held back.
    if (!HasLiveVoice())
        return frameCount;
    // May take fewer frames than offered when the buffer is nearly full; the caller has to offer
    // the rest again.
    return stream_->Write(stereoFrames, frameCount);
}

void VideoAudioOutput::RestartAudio(double seconds)
{
    std::lock_guard guard(lock_);
    // Kept even without a stream, so a voice opened later counts from the right place. Time and
    // buffer change under one lock, so GetClockSeconds cannot run between the two.
    restartSeconds_ = seconds;
    if (stream_)
        stream_->Clear();
}
