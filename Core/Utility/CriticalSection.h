#pragma once
// A re-entrant lock: the thread that holds it may enter again and must leave
// as often as it entered. Lockable, so a scope holds it with std::lock_guard
// or std::unique_lock.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter()
    {
        mutex_.lock();
        Entered();
    }
    void Leave()
    {
        if (--depth_ == 0)
            owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }

    void lock() { Enter(); }
    bool try_lock()
    {
        if (!mutex_.try_lock())
            return false;
        Entered();
        return true;
    }
    void unlock() { Leave(); }

    // On the thread that holds it: leaves every level and answers how many
    // there were (0 when this thread does not hold it); EnterTimes takes
    // them again. For waits that must not hold the lock.
    int32_t LeaveAll()
    {
        if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id())
            return 0;
        const int32_t depth = depth_;
        for (int32_t i = 0; i < depth; ++i)
            Leave();
        return depth;
    }
    void EnterTimes(int32_t depth)
    {
        for (int32_t i = 0; i < depth; ++i)
            Enter();
    }

private:
    void Entered()
    {
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        ++depth_;
    }

    std::recursive_mutex mutex_;
    // Written only by the holder.
    std::atomic<std::thread::id> owner_{};
    int32_t depth_ = 0;
};
