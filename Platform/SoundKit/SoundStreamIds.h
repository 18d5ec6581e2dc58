#pragma once
// The process's sound stream ids: every id handed out is held by one
// caller until it gives it back, so two players, or a sound and a music
// stream, never share one. Guarded.
#include <cstdint>
#include <mutex>
#include <set>

class SoundStreamIds {
public:
    // The id the sound components once used for every length probe; never
    // handed out, so a caller that still uses it cannot collide with ours.
    static constexpr int32_t kSharedProbeId = static_cast<int32_t>(0xEFFFFFFFu);

    static SoundStreamIds& Instance();

    // A positive id nobody holds.
    int32_t Acquire();
    // Gives the id back; an id not held is ignored.
    void Release(int32_t id);
    bool IsHeld(int32_t id) const;

private:
    SoundStreamIds() = default;

    mutable std::mutex lock_;
    std::set<int32_t> held_;
    int32_t next_ = 1;
};
