#pragma once
// What a mixer voice plays: frames at the mixing rate, drained by the mix.
// Calls come from the mixing thread (under the mixer's lock) except
// NotifyEnd, which comes outside it.
#include <cstddef>

namespace SoundKit {

class VoiceSource {
public:
    virtual ~VoiceSource() = default;
    // Up to count interleaved stereo frames into out; with wait, a source
    // that decodes ahead may block (bounded) until it has them.
    virtual size_t ReadFrames(float* out, size_t count, bool wait) = 0;
    // Nothing more will come: the voice ends.
    virtual bool IsFinished() const = 0;
    // The voice ended because the source finished.
    virtual void NotifyEnd() = 0;

protected:
    VoiceSource() = default;
    VoiceSource(const VoiceSource&) = delete;
    VoiceSource& operator=(const VoiceSource&) = delete;
};

} // namespace SoundKit
