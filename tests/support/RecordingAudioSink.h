#pragma once
// An audio sink for media tests: takes every frame (or none while closed)
// and keeps what it saw.
#include "Platform/Media/MediaAudioSink.h"

#include <mutex>
#include <vector>

class RecordingAudioSink : public Media::MediaAudioSink {
public:
    size_t WriteAudio(const float* stereoFrames, size_t frameCount) override;
    void RestartAudio(double seconds) override;

    // While closed it takes nothing, like a full mixer.
    void SetOpen(bool open);
    size_t GetFrameCount() const;
    float GetPeak() const;
    // Frames whose left and right differ.
    size_t GetUnevenFrames() const;
    std::vector<double> GetRestarts() const;

private:
    mutable std::mutex lock_;
    bool open_ = true;
    size_t frames_ = 0;
    size_t uneven_ = 0;
    float peak_ = 0.0f;
    std::vector<double> restarts_;
};
