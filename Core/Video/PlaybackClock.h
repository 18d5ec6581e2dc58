#pragma once
// The position a video shows: it stands while paused and runs while
// playing, with the video's sound when it is heard and else with a
// monotonic time source. Any thread may ask it.
#include <functional>
#include <mutex>

class PlaybackClock {
public:
    // Seconds of a monotonic clock.
    using TimeSource = std::function<double()>;
    // Where the sound being heard is in the media; false while none is.
    using AudioClock = std::function<bool(double& seconds)>;

    PlaybackClock();
    // For tests: a time source of their own.
    void SetTimeSource(TimeSource source);
    // While playing, the position follows the sound whenever it is heard.
    void SetAudioClock(AudioClock clock);

    void Play();
    void Pause();
    void SetPosition(double seconds);
    double GetPosition() const;
    bool IsRunning() const;

    static double SteadySeconds();

private:
    mutable std::mutex lock_;
    TimeSource now_;
    AudioClock audio_;
    bool running_ = false;
    // The position at `since` on the time source.
    double position_ = 0.0;
    double since_ = 0.0;
};
