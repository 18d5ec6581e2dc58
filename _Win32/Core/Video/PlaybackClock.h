#pragma once
// The position a video shows: it stands while paused and runs with a
// monotonic time source while playing. Any thread may ask it.
#include <functional>
#include <mutex>

class PlaybackClock {
public:
    // Seconds of a monotonic clock.
    using TimeSource = std::function<double()>;

    PlaybackClock();
    // For tests: a time source of their own.
    void SetTimeSource(TimeSource source);

    void Play();
    void Pause();
    void SetPosition(double seconds);
    double GetPosition() const;
    bool IsRunning() const;

    static double SteadySeconds();

private:
    mutable std::mutex lock_;
    TimeSource now_;
    bool running_ = false;
    // The position at `since` on the time source.
    double position_ = 0.0;
    double since_ = 0.0;
};
