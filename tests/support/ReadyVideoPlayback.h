#pragma once
// A playback of the media layer for tests, ready to load: an owner that
// counts the completions, a recording frame sink, built and allowed local
// files.
#include "Core/Video/VideoDirectShow.h"
#include "tests/support/RecordingFrameSink.h"

#include <atomic>
#include <filesystem>

class CountingPlaybackOwner : public IVideoPlaybackOwner {
public:
    void OnComplete() override { ++completions; }
    std::atomic<int32_t> completions{0};
};

struct ReadyVideoPlayback {
    ReadyVideoPlayback();
    // Loads the file by its path.
    bool Load(const std::filesystem::path& path);
    // Loads the generated clip of the media tests.
    bool LoadClip();

    CountingPlaybackOwner owner;
    RecordingFrameSink sink;
    CVideoDirectShow playback;
};
