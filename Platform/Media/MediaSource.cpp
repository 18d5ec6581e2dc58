/*
 * Runs one media source for a reader. Open probes the media on the caller's thread and then hands
 * the input to a worker thread. From there on the two sides meet only in the shared state:
 * commands change it under its lock and wake the worker, and the reader takes finished frames and
 * the end from it. The control lock orders starting against stopping and is taken before the
 * state's lock or the sink's, never after them.
 */
#include "Platform/Media/MediaSource.h"

#include "Platform/Media/MediaDecodeWorker.h"
#include "Platform/Media/MediaSourceState.h"

#include <chrono>
#include <exception>

namespace Media {

MediaSource::MediaSource()
    : state_(std::make_shared<MediaSourceState>())
{
}

MediaSource::~MediaSource()
{
    Stop();
}

// Takes the state's lock, which is not recursive, so a caller may hold the control lock but not
// that one.
void MediaSource::SetError(const std::string& text)
{
    std::lock_guard guard(state_->lock);
    state_->failed = true;
    state_->error = text;
}

bool MediaSource::Open(const std::string& url, const MediaSourceOptions& options)
{
    {
        std::lock_guard control(controlLock_);
        if (opened_) {
            SetError("the source is already open");
            return false;
        }
        // Set before anything can fail, so a source whose Open failed cannot be opened again.
        opened_ = true;
    }
    std::unique_ptr<MediaDecodeWorker> worker;
    try {
        // The control lock is free during the slow opening; held here, it would make Stop wait for
        // the open's whole timeout.
        auto input = std::make_unique<MediaInput>(state_->stopping);
        input->SetTrustedCertificates(options.trustedCertificates);
        input->OpenUrl(url, options.origin, options.openTimeout);
        width_ = input->GetWidth();
        height_ = input->GetHeight();
        durationSeconds_ = input->GetDurationSeconds();
        worker = std::make_unique<MediaDecodeWorker>(state_, std::move(input), options.audioSink ? options.audioRate : 0);
    } catch (const std::exception& failure) {
        // A stop can surface as an arbitrary read error, so the flag decides which reason is
        // reported.
        SetError(state_->stopping ? "the source was stopped" : failure.what());
        return false;
    }
    std::lock_guard control(controlLock_);
    // Stop holds the control lock throughout: it either came before this check, and no thread
    // starts, or it waits and finds the thread to join.
    if (state_->stopping) {
        SetError("the source was stopped");
        return false;
    }
    {
        std::lock_guard guard(state_->lock);
        state_->frames.SetCapacity(VideoFrameQueue::CapacityFor(width_, height_));
    }
    {
        std::lock_guard sinkGuard(state_->sinkLock);
        state_->sink = options.audioSink;
    }
    try {
        // The thread's closure owns the worker, so it stays alive even after Stop detaches the
        // thread.
        worker_ = std::thread([run = std::shared_ptr<MediaDecodeWorker>(std::move(worker))] { run->Run(); });
    } catch (const std::exception& failure) {
        SetError(failure.what());
        return false;
    }
    return true;
}

void MediaSource::Play()
{
    std::lock_guard guard(state_->lock);
    state_->paused = false;
    state_->wake.notify_all();
}

void MediaSource::Pause()
{
    std::lock_guard guard(state_->lock);
    state_->paused = true;
}

void MediaSource::Seek(double seconds)
{
    std::lock_guard guard(state_->lock);
    // A second seek before the worker takes the first replaces it; -3.0 becomes 0.0.
    state_->seekTarget = seconds < 0.0 ? 0.0 : seconds;
    ++state_->seekCount;
    state_->frames.Clear();
    state_->drained = false;
    state_->wake.notify_all();
}

bool MediaSource::TakeFrame(double seconds, VideoFrame& frame)
{
    std::lock_guard guard(state_->lock);
    const bool wasFull = state_->frames.IsFull();
    if (!state_->frames.TakeDue(seconds, frame))
        return false;
    // Only a full queue can keep the worker waiting for room, so other takes skip the wake-up.
    if (wasFull)
        state_->wake.notify_all();
    return true;
}

bool MediaSource::TakeEndOfStream()
{
    std::lock_guard guard(state_->lock);
    // Queued frames or a waiting seek hold the end back.
    if (!state_->drained || state_->endReported || !state_->frames.IsEmpty() || state_->seekTarget)
        return false;
    state_->endReported = true;
    return true;
}

bool MediaSource::HasFailed() const
{
    std::lock_guard guard(state_->lock);
    return state_->failed;
}

std::string MediaSource::GetError() const
{
    std::lock_guard guard(state_->lock);
    return state_->error;
}

void MediaSource::RequestStop()
{
    std::lock_guard guard(state_->lock);
    // Set under the lock although atomic: otherwise a worker between its check and its wait would
    // miss the notification.
    state_->stopping = true;
    state_->wake.notify_all();
}

bool MediaSource::Stop()
{
    std::lock_guard control(controlLock_);
    RequestStop();
    {
        // Waits out a call into the sink that is under way, then makes further ones impossible.
        std::lock_guard sinkGuard(state_->sinkLock);
        state_->sink = nullptr;
    }
    if (!worker_.joinable())
        return true;
    bool ended = false;
    {
        std::unique_lock guard(state_->lock);
        ended = state_->ended.wait_for(
            guard, std::chrono::milliseconds(kStopWaitMs), [this] { return state_->workerEnded; });
    }
    // A thread object destroyed while joinable terminates the program, so it is joined or
    // detached.
    if (ended)
        worker_.join();
    else
        worker_.detach();
    return ended;
}

} // namespace Media
