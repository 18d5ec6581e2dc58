#pragma once
// The engine's millisecond clock: elapsed time from an origin, which can be
// paused (it stops and later continues where it stopped) and frozen (it
// reports a time its owner sets). Millisecond arithmetic keeps the low 32
// bits, unsigned, so differences stay right when the clock passes 2^31 or
// 2^32. A timer belongs to the thread that drives its owner.
#include <cstdint>
#include <functional>

class FrameTimer {
public:
    // Milliseconds of a monotonic clock; tests give their own.
    using Clock = std::function<int64_t()>;

    explicit FrameTimer(bool paused);
    FrameTimer(bool paused, Clock clock);
    virtual ~FrameTimer() = default;

    // The clock reading in milliseconds.
    int64_t GetCurrentMs() const;
    // Recomputes the elapsed time unless paused; answers the frozen time
    // while frozen, otherwise the elapsed time.
    int32_t GetElapsedMs();
    // Keeps the time GetElapsedMs answers now (a frozen one included) and
    // stops; answers that time.
    int32_t Pause();
    // Continues from the kept time and clears any freeze.
    void Resume();
    // Starts again from 0 and clears any freeze; leaves paused as it is.
    void Restart();
    // Clears paused without moving the origin, so the time spent paused
    // counts.
    void ClearPaused();
    void Freeze(int32_t milliseconds);

    // Milliseconds of std::chrono::steady_clock.
    static int64_t SteadyClockMs();

private:
    uint32_t NowLow() const;

    Clock clock_;
    int32_t elapsed_ = 0;
    uint32_t origin_ = 0;
    int32_t frozenTime_ = 0;
    bool paused_;
    bool frozen_ = false;
};
