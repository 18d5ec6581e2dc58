#pragma once
// An auto-reset event: one Signal lets exactly one waiter through, or stays
// set until the next wait, which consumes it (a wait of 0 included).
#include <condition_variable>
#include <cstdint>
#include <mutex>

class Conditional {
public:
    static constexpr uint32_t kNoTimeLimit = 0xFFFFFFFFu;

    Conditional() = default;
    Conditional(const Conditional&) = delete;
    Conditional& operator=(const Conditional&) = delete;

    void Signal();
    // Raise CThreadException ("Conditional.Wait: wait failed") when the wait
    // cannot be made.
    void Wait();
    // True when the event was signalled, false when the time ran out.
    bool WaitFor(uint32_t milliseconds);

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool signalled_ = false;
};
