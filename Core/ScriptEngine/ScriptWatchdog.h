#pragma once
// Keeps a runaway script from holding its thread: while a script runs, a
// watchdog thread asks the JavaScript context at short intervals to call
// its interrupt callback, where the owner thread checks the run's deadline
// and memory. Arming and disarming are lock-free on the owner thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct JSContext;

class ScriptWatchdog {
public:
    explicit ScriptWatchdog(JSContext* context);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    // Owner thread: a run that may last the given time, from `nowNs` on the
    // clock below, starts or ends.
    void Arm(int32_t limitMs, int64_t nowNs) noexcept;
    void Disarm() noexcept;
    // Owner thread: the armed run waits (for the user) and is not checked;
    // its deadline, 0 for none, is handed back to Resume, moved by the wait.
    int64_t Suspend() noexcept;
    void Resume(int64_t deadlineNs) noexcept;
    // Owner thread, from the interrupt callback: the armed run is past its deadline.
    bool IsExpired() const noexcept;
    // The clock the deadlines are read on.
    static int64_t NowNs() noexcept;

private:
    void Run() noexcept;
    void SetDeadline(int64_t deadlineNs) noexcept;

    JSContext* context_;
    std::atomic<int64_t> deadlineNs_{0};  // 0 while disarmed
    std::atomic<int64_t> intervalNs_{0};
    std::atomic<bool> idle_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};
