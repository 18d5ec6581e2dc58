#pragma once
// The real playback of the media layer, with the transport commands it is
// given recorded ("play", "pause", "stop", "seek 1.5"). Installed for the
// life of a ScopedRecordingPlaybacks, which reads the commands and the
// state of the playback given the last load, while it lives.
#include "Core/Component/VideoPlayback.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScopedRecordingPlaybacks {
public:
    ScopedRecordingPlaybacks();
    ~ScopedRecordingPlaybacks();
    ScopedRecordingPlaybacks(const ScopedRecordingPlaybacks&) = delete;
    ScopedRecordingPlaybacks& operator=(const ScopedRecordingPlaybacks&) = delete;

    // The commands of every playback made, in order.
    std::vector<std::string> Commands() const;
    void ClearCommands();
    // Of the playback given the last load, while it lives; false or 0
    // otherwise.
    bool IsPlaying() const;
    int32_t Balance() const;
    int32_t Volume() const;
    bool Loop() const;

private:
    VideoPlaybacks::Maker previous_;
};
