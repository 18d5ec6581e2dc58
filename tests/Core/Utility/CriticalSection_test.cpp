/*
 * Checks that a CriticalSection can be taken again by the thread that holds it and stays closed to
 * other threads until the outermost hold ends.
 */
#include "Core/Utility/CriticalSection.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace {

bool OtherThreadCanTake(CriticalSection& lock)
{
    // The attempt must run on another thread, since the holder itself could take the lock again;
    // launch::async guarantees that.
    return std::async(std::launch::async, [&] {
               if (!lock.try_lock())
                   return false;
               lock.unlock();
               return true;
           })
        .get();
}

TEST(ThreadedCriticalSection, AScopeHoldsItReentrantlyUntilItEnds)
{
    CriticalSection lock;
    {
        std::lock_guard outer(lock);
        {
            std::lock_guard inner(lock);
            EXPECT_FALSE(OtherThreadCanTake(lock));
        }
        EXPECT_FALSE(OtherThreadCanTake(lock));
    }
    EXPECT_TRUE(OtherThreadCanTake(lock));

    std::unique_lock held(lock);
    held.unlock();
    EXPECT_TRUE(OtherThreadCanTake(lock));
}

} // namespace
