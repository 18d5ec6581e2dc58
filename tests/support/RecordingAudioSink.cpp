/*
 * Keeps running figures of the interleaved stereo samples rather than the samples themselves. One
 * mutex guards the figures, the open flag and the restart list, so a media thread can write while
 * a test reads.
 */
#include "tests/support/RecordingAudioSink.h"

#include <algorithm>
#include <cmath>

size_t RecordingAudioSink::WriteAudio(const float* stereoFrames, size_t frameCount)
{
    std::lock_guard guard(lock_);
    // Zero tells the writer that nothing was taken; the figures stay as they were.
    if (!open_)
        return 0;
    for (size_t i = 0; i < frameCount; ++i) {
        const float left = stereoFrames[2 * i];
        const float right = stereoFrames[2 * i + 1];
        // The peak follows the left side only; a right side that differs shows in the uneven
        // count.
        peak_ = std::max(peak_, std::fabs(left));
        if (left != right)
            ++uneven_;
    }
    frames_ += frameCount;
    return frameCount;
}

void RecordingAudioSink::RestartAudio(double seconds)
{
    std::lock_guard guard(lock_);
    restarts_.push_back(seconds);
}

void RecordingAudioSink::SetOpen(bool open)
{
    std::lock_guard guard(lock_);
    open_ = open;
}

size_t RecordingAudioSink::GetFrameCount() const
{
    std::lock_guard guard(lock_);
    return frames_;
}

float RecordingAudioSink::GetPeak() const
{
    std::lock_guard guard(lock_);
    return peak_;
}

size_t RecordingAudioSink::GetUnevenFrames() const
{
    std::lock_guard guard(lock_);
    return uneven_;
}

std::vector<double> RecordingAudioSink::GetRestarts() const
{
    std::lock_guard guard(lock_);
    return restarts_;
}
