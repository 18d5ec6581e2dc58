#pragma once
// The null output on a clock of its own: a thread that mixes, every few
// milliseconds, as many frames as real time has passed and drops them, so
// sounds play and end on a machine without a sound device as they would
// with one.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace SoundKit {

class Mixer;

class NullClockOutput {
public:
    NullClockOutput() = default;
    ~NullClockOutput();
    NullClockOutput(const NullClockOutput&) = delete;
    NullClockOutput& operator=(const NullClockOutput&) = delete;

    void Open(int32_t rate, Mixer& mixer);
    // The clock's thread has ended when this returns.
    void Close();
    bool IsRunning() const { return thread_.joinable(); }

private:
    void Run(int32_t rate, Mixer& mixer);

    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace SoundKit
