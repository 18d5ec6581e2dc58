/*
 * Checks Conditional as a signal that one wait consumes. A signal given while nobody waits stays
 * pending, and a second one adds nothing to it. The threaded tests release blocked waiters one by
 * one and end a timed wait from another thread.
 */
#include "Core/Utility/Conditional.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ConditionalTest, AWaitOfZeroConsumesAPendingSignal)
{
    Conditional event;
    EXPECT_FALSE(event.WaitFor(0));
    event.Signal();
    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_FALSE(event.WaitFor(0));
}

TEST(ConditionalTest, SignalsGivenWhileNobodyWaitsMergeIntoOne)
{
    Conditional event;
    event.Signal();
    event.Signal();
    event.Wait();
    EXPECT_FALSE(event.WaitFor(1));
}

TEST(ThreadedConditionalTest, EachSignalLetsExactlyOneWaiterThrough)
{
    constexpr int kWaiters = 4;
    Conditional event;
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&] {
            event.Wait();
            passed.fetch_add(1);
        });
    for (int signalled = 1; signalled <= kWaiters; ++signalled) {
        event.Signal();
        // Waiting here keeps the signals apart: a Signal given before the last one was consumed
        // would merge with it, and one waiter would then block join for good.
        ASSERT_TRUE(WaitUntil([&] { return passed.load() >= signalled; }));
        EXPECT_EQ(passed.load(), signalled);
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_FALSE(event.WaitFor(0));
}

TEST(ThreadedConditionalTest, ASignalFromAnotherThreadEndsATimedWait)
{
    Conditional event;
    std::thread signaller([&] { event.Signal(); });
    EXPECT_TRUE(event.WaitFor(60000));
    signaller.join();
}

} // namespace
