#pragma once
// A stream its owner fills with stereo float frames at the mixing rate (a
// video's audio, decoded elsewhere), held in a ring the mix drains. Gains per
// side apply as the mix reads, so a change is heard at once. It never ends
// on its own: its owner stops its voice. Every call may come from any
// thread.
#include "Platform/SoundKit/FrameRing.h"
#include "Platform/SoundKit/VoiceSource.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace SoundKit {

class PushStream final : public VoiceSource {
public:
    explicit PushStream(size_t capacityFrames);

    // Stores up to count frames; how many fit (0 when the ring is full).
    size_t Write(const float* stereoFrames, size_t count);
    // Drops what is buffered and starts the count of played frames again.
    void Clear();
    // Linear factors, 0 silent .. 1 unchanged.
    void SetGains(float left, float right);
    size_t GetBufferedFrames() const;
    size_t GetCapacityFrames() const;
    // Frames the mix took since the last Clear.
    uint64_t GetPlayedFrames() const;

    // The mix takes what is there: the owner's decoder runs at its own pace
    // and a late frame is heard as silence.
    size_t ReadFrames(float* out, size_t count, bool wait) override;
    bool IsFinished() const override { return false; }
    void NotifyEnd() override {}

private:
    mutable std::mutex lock_;
    FrameRing ring_;
    float leftGain_ = 1.0f;
    float rightGain_ = 1.0f;
    uint64_t played_ = 0;
};

} // namespace SoundKit
