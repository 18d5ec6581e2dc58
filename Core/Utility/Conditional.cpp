/*
 * Builds an auto-reset event from a mutex, a condition variable and a flag; the flag changes only
 * under the lock, so a signal sent before the wait is remembered.
 */
#include "Core/Utility/Conditional.h"

#include "Common/Code/TuvikException.h"

#include <chrono>
#include <system_error>

void Conditional::Signal()
{
    std::lock_guard lock(lock_);
    signalled_ = true;
    changed_.notify_one();
}

void Conditional::Wait()
{
    WaitFor(kNoTimeLimit);
}

bool Conditional::WaitFor(uint32_t milliseconds)
{
    try {
        std::unique_lock lock(lock_);
        const auto isSignalled = [this] { return signalled_; };
        // The predicate filters out spurious wake-ups and is tested before sleeping, so an event
        // already set returns at once.
        if (milliseconds == kNoTimeLimit)
            changed_.wait(lock, isSignalled);
        else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSignalled))
            return false;
        signalled_ = false;
        return true;
    } catch (const std::system_error&) {
        throw CThreadException(u"Conditional.Wait: wait failed");
    }
}
