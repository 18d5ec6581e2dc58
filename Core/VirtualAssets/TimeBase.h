#pragma once
// An own local timeline: maps frame times to local times through a clock
// policy, with hold (pause, suspend), restart and jumps.
#include "Core/VirtualAssets/VClockPolicy.h"

class TimeBase {
public:
    TimeBase() = default;
    // A copy keeps the policy, the held states and the rate; the timeline
    // itself starts afresh.
    TimeBase(const TimeBase& other);
    TimeBase& operator=(const TimeBase&) = delete;

    VClockPolicy& Policy() { return policy_; }
    const VClockPolicy& Policy() const { return policy_; }

    // The local time of a frame time.
    int32_t Compute(int32_t frameTime);
    // Local time 0 at the next computation.
    void Restart();
    // A pending jump takes effect now (used when the timeline is held).
    void ApplyPendingJump();
    void ScheduleJump(int32_t target);
    // Local time becomes `time` at once.
    void SetNow(int32_t time);

    void SetRate(float rate) { rate_ = rate; }
    float GetRate() const { return rate_; }
    bool IsHeld() const { return held_; }
    void SetHeld(bool held) { held_ = held; }
    bool IsSavedHeld() const { return savedHeld_; }
    void SetSavedHeld(bool held) { savedHeld_ = held; }
    int32_t GetLocalTime() const { return localTime_; }

private:
    VClockPolicy policy_;
    float rate_ = 1.0f;
    bool held_ = true;
    bool savedHeld_ = true;
    bool restartPending_ = false;
    bool jumpPending_ = false;
    int32_t jumpTarget_ = 0;
    int32_t base_ = 0;
    int32_t lastInput_ = 0;
    int32_t lastRaw_ = 0;
    int32_t localTime_ = 0;
};
