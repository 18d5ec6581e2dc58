#pragma once
// A re-entrant lock: the thread that holds it may enter again and must leave
// as often as it entered. Lockable, so a scope holds it with std::lock_guard
// or std::unique_lock.
#include <mutex>

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

    void lock() { Enter(); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mutex_;
};
