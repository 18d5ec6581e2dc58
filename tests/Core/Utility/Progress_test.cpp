/*
 * Checks a progress tracker whose percent is either set directly or added up from child trackers,
 * each covering a sub-range of the parent. The tests reach a child by key, move it forward, and
 * then read percent and stage back from the parent. Return codes tell a forward move from a
 * refused one, while null out-pointers raise. The last two tests share one tracker between
 * threads, for reading and for cancelling while work goes on.
 */
#include "Core/Utility/Progress.h"

#include "Common/Code/QVExceptionClass.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Holds the caller's reference of a new Progress.
RefHolder<Progress> MakeProgress()
{
    // The new object arrives with one reference and the holder adds its own, so the first must be
    // released here. Releasing before the holder exists would drop the count to zero and destroy
    // the object.
    Progress* made = nullptr;
    EXPECT_EQ(CreateProgress(&made), S_OK);
    RefHolder<Progress> holder(made);
    made->Release();
    return holder;
}

struct Reading {
    int32_t stage;
    uint16_t percent;
};

Reading Read(Progress& progress)
{
    // The starting values are ones no tracker reports, so a GetProgress that leaves an out-value
    // unwritten shows up in the caller's checks.
    Reading reading{-99, 999};
    EXPECT_EQ(progress.GetProgress(&reading.stage, &reading.percent), S_OK);
    return reading;
}

// The pointer is borrowed: no reference comes with it, so it is good only while the parent lives,
// unless the caller takes a reference of its own.
Progress* Child(Progress& progress, int32_t key)
{
    Progress* child = nullptr;
    EXPECT_EQ(progress.GetSubRange(key, &child), S_OK);
    return child;
}

TEST(ProgressTest, StartsAtStageAndPercentZeroWithOneReference)
{
    Progress* made = nullptr;
    ASSERT_EQ(CreateProgress(&made), S_OK);
    EXPECT_EQ(made->GetRefCount(), 1);
    const Reading reading = Read(*made);
    EXPECT_EQ(reading.stage, 0);
    EXPECT_EQ(reading.percent, 0);
    made->Release();
}

TEST(ProgressTest, SetProgressOnlyMovesForwardAndStopsAtHundred)
{
    RefHolder<Progress> progress = MakeProgress();
    EXPECT_EQ(progress->SetProgress(40), S_FALSE);
    // A refused step leaves the held percent alone, and repeating the same value counts as refused
    // too.
    EXPECT_EQ(progress->SetProgress(30), kProgressError);
    EXPECT_EQ(Read(*progress.Get()).percent, 40);
    EXPECT_EQ(progress->SetProgress(40), kProgressError);
    // 250 is cut to 100 and accepted as a move from 40; after that nothing lies ahead, so even
    // 65535 is refused.
    EXPECT_EQ(progress->SetProgress(250), S_FALSE);
    EXPECT_EQ(Read(*progress.Get()).percent, 100);
    EXPECT_EQ(progress->SetProgress(65535), kProgressError);
}

// A finished span of 50 adds 49, not 50, and a finished span of 100 adds 99. In the first case 49
// from the finished range and 19 from the second at 40 percent give 68.
TEST(ProgressTest, SubRangesAddTheirWeightedShares)
{
    struct Range {
        uint16_t start;
        uint16_t end;
        int32_t key;
        uint16_t childPercent;
    };
    struct Case {
        const char* name;
        std::vector<Range> ranges;
        uint16_t expectedPercent;
        int32_t expectedStage;
    };
    // Adding up stops at the first range still running. In the second case that range gives 9 at
    // 20 percent, and the next one adds nothing although its child stands at 100. When every range
    // is finished, no running range supplies a stage, so a first reading still shows the initial
    // 0.
    const Case cases[] = {
        {"first finished, second running", {{0, 50, 1, 100}, {50, 100, 2, 40}}, 68, 2},
        {"first running, second not asked", {{0, 50, 1, 20}, {50, 100, 2, 100}}, 9, 1},
        {"one finished range of 100", {{0, 100, 7, 100}}, 99, 0},
        {"all finished keeps the last stage", {{0, 50, 1, 100}, {50, 100, 2, 100}}, 98, 0},
        {"reversed range spans the same", {{60, 10, 3, 100}, {10, 60, 4, 0}}, 49, 4},
        {"untouched ranges", {{0, 30, 1, 0}, {30, 100, 2, 0}}, 0, 1},
        {"ranges beyond 100 are clamped", {{0, 500, 1, 100}, {0, 10, 2, 0}}, 100, 2},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        RefHolder<Progress> progress = MakeProgress();
        for (const Range& range : item.ranges)
            ASSERT_EQ(progress->AddSubRange(range.start, range.end, range.key), S_OK);
        // All ranges are in place before any child moves. A percent of 0 in the table means that
        // the child is never touched.
        for (const Range& range : item.ranges)
            if (range.childPercent > 0)
                Child(*progress.Get(), range.key)->SetProgress(range.childPercent);
        const Reading reading = Read(*progress.Get());
        EXPECT_EQ(reading.percent, item.expectedPercent);
        EXPECT_EQ(reading.stage, item.expectedStage);
    }
}

TEST(ProgressTest, StageIsReportedFromTheFirstRunningRange)
{
    RefHolder<Progress> progress = MakeProgress();
    progress->AddSubRange(0, 50, 1);
    progress->AddSubRange(50, 100, 2);
    EXPECT_EQ(Read(*progress.Get()).stage, 1);
    Child(*progress.Get(), 1)->SetProgress(100);
    // The stage written first is the one found by the previous reading.
    int32_t stage = 0;
    uint16_t percent = 0;
    progress->GetProgress(&stage, &percent);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(percent, 49);
}

// Setting the parent directly pushes the value down. At 60 the range 0 to 50 is passed and its
// child jumps to 100, while the range 50 to 100 is only entered and its child stays at 0, so the
// sum reads 49.
TEST(ProgressTest, SetProgressFinishesTheRangesItPasses)
{
    RefHolder<Progress> progress = MakeProgress();
    progress->AddSubRange(0, 50, 1);
    progress->AddSubRange(50, 100, 2);
    EXPECT_EQ(progress->SetProgress(60), S_OK);
    EXPECT_EQ(Read(*Child(*progress.Get(), 1)).percent, 100);
    EXPECT_EQ(Read(*Child(*progress.Get(), 2)).percent, 0); // entered, not finished
    const Reading partly = Read(*progress.Get());
    EXPECT_EQ(partly.percent, 49);
    EXPECT_EQ(partly.stage, 2);

    EXPECT_EQ(progress->SetProgress(100), S_OK);
    EXPECT_EQ(Read(*Child(*progress.Get(), 1)).percent, 100);
    EXPECT_EQ(Read(*Child(*progress.Get(), 2)).percent, 100);
    // Reached by setting the parent, the end reads as a full 100; finishing both children one by
    // one would read 98.
    EXPECT_EQ(Read(*progress.Get()).percent, 100);
}

// Keys need not be unique. The lookup answers the range added last, while the parent's sum still
// goes through the ranges in the order they were added.
TEST(ProgressTest, GetSubRangeFindsTheLastRangeWithTheKey)
{
    RefHolder<Progress> progress = MakeProgress();
    progress->AddSubRange(0, 50, 5);
    progress->AddSubRange(50, 100, 5);
    Progress* last = Child(*progress.Get(), 5);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetRefCount(), 1); // handed out without a reference
    last->SetProgress(30);
    EXPECT_EQ(Read(*progress.Get()).percent, 0); // the first range (unset) is still running

    // Starting from a valid pointer shows that a failed lookup overwrites the out-value with null.
    Progress* missing = last;
    EXPECT_EQ(progress->GetSubRange(6, &missing), kProgressError);
    EXPECT_EQ(missing, nullptr);
}

TEST(ProgressTest, CancelIsSeenByTheCancelledObjectOnly)
{
    RefHolder<Progress> progress = MakeProgress();
    progress->AddSubRange(0, 100, 1);
    // Starting from true shows that the call writes false itself; the later check of the child
    // relies on the same trick, as the variable is true again by then.
    bool cancelled = true;
    EXPECT_EQ(progress->IsCancelled(&cancelled), S_OK);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(progress->Cancel(), S_OK);
    EXPECT_EQ(progress->IsCancelled(&cancelled), S_OK);
    EXPECT_TRUE(cancelled);
    Child(*progress.Get(), 1)->IsCancelled(&cancelled);
    EXPECT_FALSE(cancelled);
}

// A null out-pointer is a caller's mistake and raises, unlike a refused step or an unknown key,
// which answer kProgressError as a return value. The raised error carries that same code.
TEST(ProgressTest, NullOutPointersRaise)
{
    RefHolder<Progress> progress = MakeProgress();
    int32_t stage = 0;
    uint16_t percent = 0;
    const std::function<void()> calls[] = {
        [] { CreateProgress(nullptr); },
        [&] { progress->GetProgress(nullptr, &percent); },
        [&] { progress->GetProgress(&stage, nullptr); },
        [&] { progress->GetSubRange(1, nullptr); },
        [&] { progress->IsCancelled(nullptr); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        try {
            calls[i]();
            ADD_FAILURE() << "no exception";
        } catch (const CQVExceptionClass& error) {
            EXPECT_EQ(error.GetCode(), kProgressError);
            EXPECT_EQ(error.GetFile(), WideString(u"Core\\Utility\\Progress"));
        }
    }
    // The lock was left on every raise.
    EXPECT_EQ(progress->SetProgress(10), S_FALSE);
}

TEST(ProgressTest, AChildWithAReferenceOfItsOwnOutlivesItsParent)
{
    RefHolder<Progress> child;
    {
        RefHolder<Progress> parent = MakeProgress();
        parent->AddSubRange(0, 100, 1);
        child = Child(*parent.Get(), 1);
        // One reference belongs to the parent and one to the holder. When the parent goes at the
        // end of the scope, only the holder's is left and the child goes on working alone.
        EXPECT_EQ(child->GetRefCount(), 2);
    }
    EXPECT_EQ(child->GetRefCount(), 1);
    EXPECT_EQ(child->SetProgress(20), S_FALSE);
    EXPECT_EQ(Read(*child.Get()).percent, 20);
}

// A reporter steps two stages while a reader watches the parent.
TEST(ThreadedProgressTest, AReaderSeesProgressOnlyMoveForward)
{
    RefHolder<Progress> progress = MakeProgress();
    progress->AddSubRange(0, 50, 1);
    progress->AddSubRange(50, 100, 2);
    // These borrowed pointers stay good for the reporter because the parent is held until after
    // the join.
    Progress* stages[] = {Child(*progress.Get(), 1), Child(*progress.Get(), 2)};

    std::atomic<bool> done{false};
    std::thread reporter([&] {
        for (Progress* stage : stages)
            for (uint16_t percent = 1; percent <= 100; ++percent)
                stage->SetProgress(percent);
        done = true;
    });

    Reading last{0, 0};
    bool finished = false;
    while (!finished) {
        // The flag is read before the progress, so the pass that sees it set still takes one more
        // reading after the reporter's last step. Read the other way round, the final value could
        // be missed.
        finished = done.load();
        const Reading now = Read(*progress.Get());
        EXPECT_GE(now.percent, last.percent);
        EXPECT_GE(now.stage, last.stage);
        last = now;
    }
    reporter.join();
    // Both ranges are finished through their children, so the total is 49 and 49.
    EXPECT_EQ(last.percent, 98);
}

TEST(ThreadedProgressTest, CancelFromAnotherThreadStopsTheWorker)
{
    RefHolder<Progress> progress = MakeProgress();
    std::atomic<bool> sawCancel{false};
    std::thread worker([&] {
        for (uint16_t step = 1;; ++step) {
            bool cancelled = false;
            progress->IsCancelled(&cancelled);
            if (cancelled) {
                sawCancel = true;
                return;
            }
            // Steps stop short of 100, but the loop runs on until the cancel is seen. When the
            // counter wraps and small steps come round again, they are refused as not being ahead,
            // which the worker ignores.
            if (step < 100)
                progress->SetProgress(step);
            std::this_thread::yield();
        }
    });
    // Waiting for some progress proves that the worker is in its loop before the cancel is sent.
    ASSERT_TRUE(WaitUntil([&] { return Read(*progress.Get()).percent >= 10; }));
    progress->Cancel();
    worker.join();
    EXPECT_TRUE(sawCancel.load());
}

} // namespace
