#include "Core/ScriptEngine/ScriptWatchdog.h"

#include "Core/ScriptEngine/SpiderMonkey.h"

#include <time.h>

#include <algorithm>

namespace {

// How often a running script is interrupted to check its limits: often
// enough that an allocation loop meets its memory cap early, rarely enough
// to cost nothing measurable.
constexpr int64_t kLongestIntervalNs = 10'000'000;
constexpr int64_t kShortestIntervalNs = 1'000'000;

}  // namespace

ScriptWatchdog::ScriptWatchdog(JSContext* context) : context_(context), thread_([this] { Run(); }) {}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

int64_t ScriptWatchdog::NowNs() noexcept
{
    // Every handler call arms the watchdog: the coarse clock costs a few
    // nanoseconds, and its few milliseconds of grain are nothing beside a
    // run time.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void ScriptWatchdog::Arm(int32_t limitMs, int64_t nowNs) noexcept
{
    const int64_t limitNs = int64_t{std::max(limitMs, 1)} * 1'000'000;
    // Read by the watchdog only once it saw a deadline: a stale interval
    // costs one wake at the old pace.
    const int64_t intervalNs = std::clamp(limitNs / 4, kShortestIntervalNs, kLongestIntervalNs);
    if (intervalNs_.load(std::memory_order_relaxed) != intervalNs)
        intervalNs_.store(intervalNs, std::memory_order_relaxed);
    SetDeadline(nowNs + limitNs);
}

void ScriptWatchdog::SetDeadline(int64_t deadlineNs) noexcept
{
    deadlineNs_.store(deadlineNs);
    // The watchdog announces that it is going idle before it looks at the
    // deadline a last time, so one of the two always sees the other.
    if (idle_.load()) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_one();
    }
}

int64_t ScriptWatchdog::Suspend() noexcept
{
    return deadlineNs_.exchange(0);
}

void ScriptWatchdog::Resume(int64_t deadlineNs) noexcept
{
    if (deadlineNs != 0)
        SetDeadline(deadlineNs);
}

void ScriptWatchdog::Disarm() noexcept
{
    // No handshake here: a watchdog that still sees the old deadline asks
    // for one check more, which finds nothing running.
    deadlineNs_.store(0, std::memory_order_release);
}

bool ScriptWatchdog::IsExpired() const noexcept
{
    const int64_t deadline = deadlineNs_.load();
    return deadline != 0 && NowNs() >= deadline;
}

void ScriptWatchdog::Run() noexcept
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (deadlineNs_.load() == 0) {
            idle_.store(true);
            wake_.wait(lock, [this] { return stopping_ || deadlineNs_.load() != 0; });
            idle_.store(false);
            continue;
        }
        wake_.wait_for(lock, std::chrono::nanoseconds(intervalNs_.load()), [this] { return stopping_; });
        if (!stopping_ && deadlineNs_.load() != 0)
            JS_RequestInterruptCallback(context_);
    }
}
