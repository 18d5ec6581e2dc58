/*
 * Keeps a position as a base plus the time run since a mark on the time source. Play sets the
 * mark, Pause folds the elapsed time into the base, and SetPosition replaces both.
 */
#include "Core/Video/PlaybackClock.h"

#include <chrono>

PlaybackClock::PlaybackClock() : now_(&PlaybackClock::SteadySeconds) {}

double PlaybackClock::SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PlaybackClock::SetTimeSource(TimeSource source)
{
    std::lock_guard hold(lock_);
    // Worked out on the old source before the swap, since readings of two sources cannot be
    // subtracted from each other.
    const double position = running_ ? position_ + (now_() - since_) : position_;
    now_ = std::move(source);
    position_ = position;
    since_ = now_();
}

void PlaybackClock::SetAudioClock(AudioClock clock)
{
    std::lock_guard hold(lock_);
    audio_ = std::move(clock);
}

void PlaybackClock::Play()
{
    std::lock_guard hold(lock_);
    // A second Play must not move the mark, or the time run since the first would be lost.
    if (running_)
        return;
    running_ = true;
    since_ = now_();
}

void PlaybackClock::Pause()
{
    std::lock_guard hold(lock_);
    if (!running_)
        return;
    position_ += now_() - since_;
    running_ = false;
}

void PlaybackClock::SetPosition(double seconds)
{
    std::lock_guard hold(lock_);
    position_ = seconds;
    since_ = now_();
}

double PlaybackClock::GetPosition() const
{
    std::lock_guard hold(lock_);
    if (!running_)
        return position_;
    double heard = 0.0;
    // Called with the lock held, so the audio clock must not call back into this object.
    if (audio_ && audio_(heard))
        return heard;
    return position_ + (now_() - since_);
}

bool PlaybackClock::IsRunning() const
{
    std::lock_guard hold(lock_);
    return running_;
}
