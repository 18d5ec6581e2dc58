#include "Platform/Media/MediaDecodeWorker.h"

#include "Platform/Media/MediaError.h"

#include <algorithm>
#include <chrono>
#include <exception>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Media {

namespace {

// How long the worker waits before offering a full sink audio again.
constexpr auto kSinkRetry = std::chrono::milliseconds(5);

} // namespace

MediaDecodeWorker::MediaDecodeWorker(
    std::shared_ptr<MediaSourceState> state, std::unique_ptr<MediaInput> input, int32_t audioRate)
    : state_(std::move(state))
    , input_(std::move(input))
{
    if (input_->GetVideoStream())
        video_ = std::make_unique<StreamDecoder>(input_->GetVideoStream());
    if (input_->GetAudioStream() && audioRate > 0) {
        audio_ = std::make_unique<StreamDecoder>(input_->GetAudioStream());
        sound_ = std::make_unique<AudioConverter>(audioRate);
    }
    packet_ = av_packet_alloc();
    lastSkipped_ = av_frame_alloc();
    if (!packet_ || !lastSkipped_) {
        av_packet_free(&packet_);
        av_frame_free(&lastSkipped_);
        ThrowMediaError("out of memory");
    }
}

MediaDecodeWorker::~MediaDecodeWorker()
{
    av_frame_free(&lastSkipped_);
    av_packet_free(&packet_);
}

void MediaDecodeWorker::Run()
{
    try {
        Loop();
    } catch (const std::exception& failure) {
        Fail(failure.what());
    } catch (...) {
        Fail("the media failed");
    }
    // What FFmpeg holds goes before the stop hears the worker ended.
    try {
        video_.reset();
        audio_.reset();
        input_.reset();
    } catch (...) {
    }
    std::lock_guard guard(state_->lock);
    state_->workerEnded = true;
    state_->ended.notify_all();
}

void MediaDecodeWorker::Fail(const std::string& text)
{
    std::lock_guard guard(state_->lock);
    // A read abandoned for a stop is no failure of the media.
    if (state_->stopping)
        return;
    state_->failed = true;
    state_->error = text;
}

void MediaDecodeWorker::Loop()
{
    {
        std::lock_guard sinkGuard(state_->sinkLock);
        if (state_->sink && audio_)
            state_->sink->RestartAudio(0.0);
    }
    for (;;) {
        const Step step = Next();
        if (state_->stopping)
            return;
        if (step == Step::Continue)
            continue;
        std::unique_lock guard(state_->lock);
        if (state_->stopping)
            return;
        // The sink was busy: try again a little later.
        state_->wake.wait_for(guard, kSinkRetry);
    }
}

MediaDecodeWorker::Step MediaDecodeWorker::Next()
{
    bool paused = false;
    bool filling = false;
    {
        std::unique_lock guard(state_->lock);
        // Nothing to do: sleep under the lock the decision was made under,
        // so a seek, play or stop made meanwhile can't slip by unheard.
        const auto sleep = [&] {
            state_->wake.wait(guard);
            return Step::Continue;
        };
        if (state_->stopping)
            return Step::Stop;
        if (state_->seekTarget) {
            const double target = *state_->seekTarget;
            state_->seekTarget.reset();
            seekCount_ = state_->seekCount;
            state_->frames.Clear();
            state_->drained = false;
            state_->endReported = false;
            state_->fillOnePicture = state_->fillOnePicture || state_->paused;
            // Seeking reads the media: done without the lock.
            guard.unlock();
            StartSeek(target);
            return Step::Continue;
        }
        filling = state_->fillOnePicture && video_;
        paused = state_->paused;
        if (paused && !filling)
            return sleep();
        if (atEnd_) {
            if (pendingOffset_ >= pendingAudio_.size()) {
                state_->drained = true;
                state_->fillOnePicture = false;
                return sleep();
            }
        } else if (state_->frames.IsFull()) {
            return sleep();
        }
    }
    if (!paused && !DeliverAudio())
        return Step::WaitBriefly;
    if (atEnd_)
        return Step::Continue;
    // While paused only the picture being filled is decoded; the audio read
    // on the way is kept for when playing resumes.
    if (!input_->ReadPacket(packet_)) {
        atEnd_ = true;
        if (video_) {
            video_->Send(nullptr);
            TakePictures();
            // A target past the last picture shows the last picture.
            if (!pictureSinceSeek_ && lastSkipped_->buf[0])
                QueuePicture(lastSkipped_, video_->SecondsOf(lastSkipped_, input_->GetStartSeconds()));
        }
        if (audio_) {
            audio_->Send(nullptr);
            TakeAudio();
        }
        return Step::Continue;
    }
    const bool isVideo = video_ && packet_->stream_index == input_->GetVideoStream()->index;
    const bool isAudio = audio_ && packet_->stream_index == input_->GetAudioStream()->index;
    if (isVideo || isAudio)
        Decode(packet_, isVideo);
    av_packet_unref(packet_);
    return Step::Continue;
}

void MediaDecodeWorker::StartSeek(double target)
{
    // A live source goes on showing what it sees.
    if (input_->IsLive())
        return;
    input_->SeekBefore(target);
    if (video_)
        video_->Flush();
    if (audio_) {
        audio_->Flush();
        sound_->Reset();
    }
    pendingAudio_.clear();
    pendingOffset_ = 0;
    skipBefore_ = target;
    av_frame_unref(lastSkipped_);
    pictureSinceSeek_ = false;
    atEnd_ = false;
    std::lock_guard sinkGuard(state_->sinkLock);
    if (state_->sink && audio_)
        state_->sink->RestartAudio(target);
}

void MediaDecodeWorker::Decode(const AVPacket* packet, bool isVideo)
{
    if (isVideo) {
        video_->Send(packet);
        TakePictures();
    } else {
        audio_->Send(packet);
        TakeAudio();
    }
}

void MediaDecodeWorker::TakePictures()
{
    while (const AVFrame* picture = video_->Receive()) {
        const double seconds = video_->SecondsOf(picture, input_->GetStartSeconds());
        // A picture shown until after the target is the one at the target.
        if (seconds + video_->GetFrameSeconds() * 0.5 < skipBefore_) {
            av_frame_unref(lastSkipped_);
            if (av_frame_ref(lastSkipped_, picture) < 0)
                av_frame_unref(lastSkipped_);
            continue;
        }
        if (!QueuePicture(picture, seconds))
            return;
    }
}

bool MediaDecodeWorker::QueuePicture(const AVFrame* picture, double seconds)
{
    VideoFrame frame;
    {
        std::lock_guard guard(state_->lock);
        frame = state_->frames.TakeSpare();
    }
    pictures_.Convert(picture, frame);
    frame.seconds = seconds;
    std::lock_guard guard(state_->lock);
    if (state_->seekCount != seekCount_ || state_->seekTarget)
        return false;
    state_->frames.Push(std::move(frame));
    state_->fillOnePicture = false;
    pictureSinceSeek_ = true;
    return true;
}

void MediaDecodeWorker::TakeAudio()
{
    const double rate = sound_->GetOutputRate();
    while (const AVFrame* audio = audio_->Receive()) {
        const double seconds = audio_->SecondsOf(audio, input_->GetStartSeconds());
        if (audio->sample_rate > 0 && seconds + static_cast<double>(audio->nb_samples) / audio->sample_rate <= skipBefore_)
            continue;
        sound_->Convert(audio, pendingAudio_);
    }
    // Audio beyond the cap is dropped oldest first: a sink that takes
    // nothing holds back no more than that.
    const auto cap = static_cast<size_t>(kMaxPendingAudioSeconds * rate) * 2;
    const size_t pending = pendingAudio_.size() - pendingOffset_;
    if (pending > cap)
        pendingOffset_ += pending - cap;
}

bool MediaDecodeWorker::DeliverAudio()
{
    if (pendingOffset_ >= pendingAudio_.size())
        return true;
    {
        std::lock_guard sinkGuard(state_->sinkLock);
        if (!state_->sink) {
            pendingOffset_ = pendingAudio_.size();
        } else {
            const size_t frames = (pendingAudio_.size() - pendingOffset_) / 2;
            const size_t taken = std::min(frames, state_->sink->WriteAudio(pendingAudio_.data() + pendingOffset_, frames));
            pendingOffset_ += taken * 2;
        }
    }
    if (pendingOffset_ < pendingAudio_.size())
        return false;
    pendingAudio_.clear();
    pendingOffset_ = 0;
    return true;
}

} // namespace Media
