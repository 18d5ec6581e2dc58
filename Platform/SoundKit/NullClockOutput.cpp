/*
 * Runs a thread that mixes the frames the steady clock says are due and throws the samples away.
 * Open restarts that thread; Close raises the stop flag, wakes the thread and joins it. The lock
 * does not cover the join, so callers must take turns with Open and Close.
 */
#include "Platform/SoundKit/NullClockOutput.h"

#include "Platform/SoundKit/Mixer.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace SoundKit {
namespace {
constexpr auto kTick = std::chrono::milliseconds(10);
// A clock that fell behind (a stopped process, a busy machine) skips ahead
// rather than mixing a long backlog at once.
constexpr int64_t kMostFramesPerTick = 8192;
} // namespace

NullClockOutput::~NullClockOutput()
{
    Close();
}

void NullClockOutput::Open(int32_t rate, Mixer& mixer)
{
    Close();
    std::lock_guard guard(lock_);
    stop_ = false;
    thread_ = std::thread([this, rate, &mixer] { Run(rate, mixer); });
}

void NullClockOutput::Close()
{
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    // The lock is released by now, because Run needs it to wake and see the flag.
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void NullClockOutput::Run(int32_t rate, Mixer& mixer)
{
    using Clock = std::chrono::steady_clock;
    std::vector<float> frames;
    const Clock::time_point start = Clock::now();
    int64_t mixed = 0;
    std::unique_lock guard(lock_);
    while (!wake_.wait_for(guard, kTick, [this] { return stop_; })) {
        guard.unlock();
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        // Counted from the start, so rounding never adds up: 10 ms at 44100 is 441 frames.
        const int64_t due = elapsed.count() * rate / 1000000;
        // After a one-second stall at 44100, only the last 8192 frames are mixed.
        mixed = std::max(mixed, due - kMostFramesPerTick);
        if (due > mixed) {
            frames.resize(static_cast<size_t>(2 * (due - mixed)));
            mixer.Mix(frames.data(), static_cast<size_t>(due - mixed));
            mixed = due;
        }
        guard.lock();
    }
}

} // namespace SoundKit
