#pragma once
// The measured speed of a download: bytes counted over windows of just over
// 100 ms, each window's rate folded into a running average that moves 0.4 of
// the way to it. Belongs to the downloading thread.
#include "Core/Utility/FrameTimer.h"

#include <cstdint>

class DownloadRateMeter {
public:
    // Windows shorter than this are not measured yet.
    static constexpr int64_t kWindowMs = 100;
    static constexpr double kSmoothing = 0.4;

    DownloadRateMeter();
    explicit DownloadRateMeter(FrameTimer::Clock clock);

    // Starts the first window now, with no rate measured.
    void Start();
    // Counts bytes that just arrived; closes the window when it has lasted
    // longer than kWindowMs.
    void Add(int64_t bytes);
    // Bytes per second; 0 until a window has closed.
    double GetRate() const noexcept { return rate_; }

private:
    FrameTimer timer_;
    int64_t windowStartMs_ = 0;
    int64_t windowBytes_ = 0;
    double rate_ = 0;
};
