#pragma once
// Where a media source's audio goes: stereo float frames (left, right) at
// the rate the source was opened with. Calls come on the source's worker;
// they must not block or throw.
#include <cstddef>

namespace Media {

class MediaAudioSink {
public:
    virtual ~MediaAudioSink() = default;
    // Takes up to frameCount frames; how many it took (0 when full: the
    // source offers the rest again later).
    virtual size_t WriteAudio(const float* stereoFrames, size_t frameCount) = 0;
    // Drops what is buffered: the next frame written plays at `seconds` from
    // the media's start (at the start and after every seek).
    virtual void RestartAudio(double seconds) = 0;
};

} // namespace Media
