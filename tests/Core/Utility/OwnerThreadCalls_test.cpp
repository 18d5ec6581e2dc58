/*
 * Checks a queue through which other threads have work run on the thread that owns it. Call blocks
 * its caller until the owner runs the work in RunPending, the wait runs out or Close lets it go,
 * and its result tells whether the work ran.
 */
#include "Core/Utility/OwnerThreadCalls.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// Long enough that a timeout should not decide the tests that expect the work to run or Close to
// end the wait.
constexpr uint32_t kLongWaitMs = 60000;

TEST(ThreadedOwnerThreadCallsTest, TheWorkRunsOnTheOwningThreadWhileTheCallerWaits)
{
    OwnerThreadCalls calls;
    const std::thread::id owner = std::this_thread::get_id();
    struct Case {
        const char* name;
        bool raises;
    };
    for (const Case& item : {Case{"work that returns", false}, Case{"work that raises", true}}) {
        SCOPED_TRACE(item.name);
        std::thread::id ranOn;
        std::atomic<bool> finished{false};
        bool answer = false;
        std::thread caller([&] {
            answer = calls.Call(
                [&] {
                    ranOn = std::this_thread::get_id();
                    // The exception must not escape RunPending on the owner, and Call still
                    // answers true, because the work did run.
                    if (item.raises)
                        throw std::runtime_error("work failed");
                },
                kLongWaitMs);
            finished = true;
        });
        // RunPending is repeated because the caller may queue its work after an earlier pass. A
        // failed wait does not leave the test, so the join below still happens; destroying a
        // joinable thread would end the program.
        EXPECT_TRUE(WaitUntil([&] {
            calls.RunPending();
            return finished.load();
        }));
        // The join also makes the plain variables written by the caller safe to read here.
        caller.join();
        EXPECT_TRUE(answer);
        EXPECT_EQ(ranOn, owner);
    }
}

TEST(ThreadedOwnerThreadCallsTest, AnUnservedCallTimesOutAndItsWorkNeverRuns)
{
    OwnerThreadCalls calls;
    bool ran = false;
    bool answer = true;
    std::thread caller([&] { answer = calls.Call([&] { ran = true; }, 1); });
    caller.join();
    // The caller has already given up, so its work must no longer be in line to run.
    calls.RunPending();
    EXPECT_FALSE(answer);
    EXPECT_FALSE(ran);
}

TEST(ThreadedOwnerThreadCallsTest, CloseWakesTheCallerAndRefusesLaterCallsUntilReopened)
{
    OwnerThreadCalls calls;
    std::atomic<bool> ran{false};
    std::atomic<bool> finished{false};
    bool answer = true;
    std::thread caller([&] {
        answer = calls.Call([&] { ran = true; }, kLongWaitMs);
        finished = true;
    });
    // Whether the call was queued before Close or came after it, the caller
    // is let go at once without its work.
    calls.Close();
    EXPECT_TRUE(WaitUntil([&] { return finished.load(); }));
    caller.join();
    calls.RunPending();
    EXPECT_FALSE(answer);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(calls.Call([&] { ran = true; }, 1));

    // Work is accepted again after this; the earlier refused calls must not have set ran, or the
    // wait below would end too soon.
    calls.Reopen();
    std::thread again([&] { answer = calls.Call([&] { ran = true; }, kLongWaitMs); });
    EXPECT_TRUE(WaitUntil([&] {
        calls.RunPending();
        return ran.load();
    }));
    again.join();
    EXPECT_TRUE(answer);
}

}  // namespace
