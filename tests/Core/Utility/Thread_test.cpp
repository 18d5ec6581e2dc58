/*
 * Checks a thread wrapper that runs a given object's Run method, either on a new thread or
 * directly on the caller's. Helper runnables record their calls or block on latches and promises,
 * which lets the tests hold a thread at a known point instead of sleeping. A capturing log
 * collects what is written when a runnable raises. Runnables and captured locals are borrowed by
 * the threads, so tests join, or let the runnable own itself, before these go away.
 */
#include "Core/Utility/Thread.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/TuvikException.h"
#include "Common/Code/Utf8.h"
#include "tests/support/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Runs a function given by the test and remembers what it saw.
class FunctionRunnable : public Runnable {
public:
    explicit FunctionRunnable(std::function<int32_t(int32_t)> body) : body_(std::move(body)) {}
    int32_t Run(int32_t argument) override
    {
        // Both records are made before the body runs, so they hold even when the body raises.
        calls.fetch_add(1);
        runOn.store(std::this_thread::get_id());
        return body_(argument);
    }
    std::atomic<int> calls{0};
    // Several threads may run one runnable at once.
    std::atomic<std::thread::id> runOn;

private:
    std::function<int32_t(int32_t)> body_;
};

// Stays inside its operation until the test releases it.
class GatedRunnable : public Runnable {
public:
    // Waiting on entered proves that the thread is inside Run; counting release down lets it
    // leave. Both latches work once, so an object serves a single run.
    int32_t Run(int32_t argument) override
    {
        entered.count_down();
        release.wait();
        return argument;
    }
    std::latch entered{1};
    std::latch release{1};
};

// A log component that keeps each record's text.
class CapturingLog : public QVLog2 {
public:
    HRESULT WriteText(int32_t, const char16_t*) override { return S_OK; }
    HRESULT WriteRecord(const QVLogRecord* record) override
    {
        // The text is formatted before the lock is taken, so the lock covers only the shared list.
        const WideString text = FormatLogText(record->message, *record->arguments);
        std::lock_guard lock(lock_);
        texts_.push_back(Utf16ToUtf8Lossy(text.View()));
        return S_OK;
    }
    // Answers a copy made under the lock, so the caller can read it while other threads go on
    // logging.
    std::vector<std::string> Texts()
    {
        std::lock_guard lock(lock_);
        return texts_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> texts_;
};

// Puts the capturing log in place for one scope. The factory is set before the interface is
// created, and on the way out the interface is released before the factory is cleared. Sharing
// ownership keeps the captured texts readable throughout.
class ScopedCapturingLog {
public:
    ScopedCapturingLog() : log_(std::make_shared<CapturingLog>())
    {
        SetQVLog2Factory([log = log_] { return log; });
        CreateQVLog2Interface();
    }
    ~ScopedCapturingLog()
    {
        ReleaseQVLog2Interface();
        SetQVLog2Factory({});
    }
    std::vector<std::string> Texts() { return log_->Texts(); }

private:
    std::shared_ptr<CapturingLog> log_;
};

// Without a start there is nothing to wait for, so both joins return at once, and there is no exit
// code because nothing has ended.
TEST(ThreadTest, NotStartedHasNoHandleAndJoinsAtOnce)
{
    FunctionRunnable runnable([](int32_t) { return 1; });
    Thread thread(&runnable, 0, false);
    EXPECT_EQ(thread.GetHandle(), std::thread::id());
    EXPECT_EQ(thread.GetId(), 0u);
    EXPECT_FALSE(thread.IsRunning());
    thread.Join();
    EXPECT_TRUE(thread.JoinFor(0));
    EXPECT_FALSE(thread.GetExitCode().has_value());
    EXPECT_EQ(runnable.calls.load(), 0);
}

TEST(ThreadTest, RunCallsTheRunnableOnTheCallingThread)
{
    bool runningInside = false;
    // The body needs the Thread that is built from it, so it goes through a pointer filled in
    // afterwards, before Run is called.
    Thread* self = nullptr;
    FunctionRunnable runnable([&](int32_t argument) {
        runningInside = self->IsRunning();
        return argument + 2;
    });
    Thread thread(&runnable, 5, false);
    self = &thread;
    // A direct Run passes on the runnable's own answer, here 5 + 2.
    EXPECT_EQ(thread.Run(), 7);
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(runnable.runOn.load(), std::this_thread::get_id());

    // With no runnable, Run does nothing and answers 0.
    Thread empty(nullptr, 0, false);
    EXPECT_EQ(empty.Run(), 0);
}

TEST(ThreadedThreadTest, ExitCodeIsZeroWhateverTheRunnableAnswers)
{
    FunctionRunnable runnable([](int32_t argument) { return argument; });
    // The last argument starts the thread from the constructor. The runnable answers 7, but the
    // exit code only tells a normal end, 0, from a raised one, -1.
    Thread thread(&runnable, 7, true);
    EXPECT_NE(thread.GetHandle(), std::thread::id());
    EXPECT_NE(thread.GetId(), 0u);
    thread.Join();
    EXPECT_EQ(runnable.calls.load(), 1);
    EXPECT_EQ(runnable.runOn.load(), thread.GetHandle());
    EXPECT_NE(runnable.runOn.load(), std::this_thread::get_id());
    EXPECT_EQ(thread.GetExitCode(), std::optional<int32_t>(0));
    thread.Join(); // an ended thread joins again at once
}

TEST(ThreadedThreadTest, IsRunningOnlyWhileTheRunnableRuns)
{
    GatedRunnable runnable;
    Thread thread(&runnable, 0, false);
    EXPECT_FALSE(thread.IsRunning());
    thread.Start();
    // Only once the runnable has entered is it certain that the checks below see it running.
    runnable.entered.wait();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.GetExitCode().has_value());
    runnable.release.count_down();
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
}

// An exception must not leave the thread's function, as that would end the whole process. Each
// kind is caught and logged once with its own text, and anything that is not a known exception
// type is logged as unknown.
TEST(ThreadedThreadTest, RaisingRunnableEndsItsThreadAndIsLogged)
{
    struct Case {
        const char* name;
        std::function<int32_t(int32_t)> body;
        const char* logged;
    };
    const Case cases[] = {
        {"standard", [](int32_t) -> int32_t { throw std::runtime_error("disk gone"); }, "disk gone"},
        {"engine",
         [](int32_t) -> int32_t { ThrowQVException(u"Core\\Test\\Module", 42, E_FAIL); },
         "0x80004005 at Core\\Test\\Module(42)"},
        {"thread", [](int32_t) -> int32_t { throw CThreadException(u"Conditional.Wait: wait failed"); },
         "Conditional.Wait: wait failed"},
        {"other", [](int32_t) -> int32_t { throw 5; }, "unknown exception"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ScopedCapturingLog log;
        FunctionRunnable runnable(item.body);
        Thread thread(&runnable, 0, true);
        // The join returns normally although the runnable raised, and it also ensures that the log
        // record is written before it is read.
        thread.Join();
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(thread.GetExitCode(), std::optional<int32_t>(-1));
        const std::vector<std::string> texts = log.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_THAT(texts[0], HasSubstr("UTILITY: Thread " + std::to_string(thread.GetId()) + " ended by"));
        EXPECT_THAT(texts[0], HasSubstr(item.logged));
    }
}

// The refused second start leaves the first run alone, so the runnable is still called exactly
// once.
TEST(ThreadedThreadTest, StartingTwiceRaises)
{
    FunctionRunnable runnable([](int32_t) { return 0; });
    Thread thread(&runnable, 0, true);
    try {
        thread.Start();
        FAIL() << "a second Start must raise";
    } catch (const CThreadException& error) {
        EXPECT_EQ(WideString(error.GetMessage()), WideString(u"Thread.Start: thread already started"));
    }
    thread.Join();
    EXPECT_EQ(runnable.calls.load(), 1);
}

TEST(ThreadedThreadTest, JoiningFromItsOwnThreadRaises)
{
    // Holds the runnable back until Start has returned in the test, so its joins meet a Thread
    // that is fully started.
    std::latch started(1);
    std::vector<WideString> errors;
    Thread* self = nullptr;
    FunctionRunnable runnable([&](int32_t) {
        started.wait();
        // Both forms of join are tried. Waiting for oneself could never end, so each raises, with
        // the same message.
        for (const bool bounded : {false, true}) {
            try {
                if (bounded)
                    self->JoinFor(10);
                else
                    self->Join();
            } catch (const CThreadException& error) {
                errors.emplace_back(error.GetMessage());
            }
        }
        return 0;
    });
    Thread thread(&runnable, 0, false);
    self = &thread;
    thread.Start();
    started.count_down();
    ASSERT_TRUE(WaitUntil([&] { return thread.GetExitCode().has_value(); }));
    // Joining from another thread still works after the refused attempts, and makes it safe to
    // read the errors the runnable collected.
    thread.Join();
    EXPECT_EQ(errors, std::vector<WideString>(2, WideString(u"Thread.Join: join failed")));
}

TEST(ThreadedThreadTest, BoundedJoinTimesOutWhileTheRunnableIsBusy)
{
    GatedRunnable runnable;
    Thread thread(&runnable, 3, true);
    runnable.entered.wait();
    // A bound of 0 only asks whether the thread has ended. A join that runs out of time changes
    // nothing, so it can be tried again.
    EXPECT_FALSE(thread.JoinFor(0));
    EXPECT_FALSE(thread.JoinFor(5));
    EXPECT_TRUE(thread.IsRunning());
    runnable.release.count_down();
    EXPECT_TRUE(thread.JoinFor(60000));
    EXPECT_EQ(thread.GetExitCode(), std::optional<int32_t>(0));
    EXPECT_TRUE(thread.JoinFor(0));
}

// Owns itself while its thread runs, so it may outlive the test's handle on it.
class SelfOwnedGatedRunnable final : public Runnable {
public:
    // The object holds a pointer to itself from the start, so it stays alive even if the test lets
    // go before the thread gets to it. Only Run breaks that circle; an object made but never run
    // would never be freed.
    static std::shared_ptr<SelfOwnedGatedRunnable> Make()
    {
        auto made = std::make_shared<SelfOwnedGatedRunnable>();
        made->self_ = made;
        return made;
    }
    int32_t Run(int32_t) override
    {
        // Moving the pointer into a local ties the object's life to this call: once Run returns
        // and the test has let go as well, it is destroyed.
        std::shared_ptr<SelfOwnedGatedRunnable> keep = std::move(self_);
        entered.set_value();
        release.get_future().wait();
        finished.set_value();
        return 0;
    }
    std::promise<void> entered;
    std::promise<void> release;
    std::promise<void> finished;

private:
    std::shared_ptr<SelfOwnedGatedRunnable> self_;
};

TEST(ThreadedThreadTest, DestroyingOrDetachingLeavesTheThreadRunning)
{
    for (const bool detachFirst : {false, true}) {
        SCOPED_TRACE(detachFirst ? "detached" : "destroyed");
        std::shared_ptr<SelfOwnedGatedRunnable> runnable = SelfOwnedGatedRunnable::Make();
        std::future<void> entered = runnable->entered.get_future();
        std::future<void> finished = runnable->finished.get_future();
        {
            // The inner scope ends while the runnable is still blocked, so the Thread object is
            // destroyed with its thread running, in one round after a detach and in the other
            // without.
            Thread thread(runnable.get(), 0, true);
            entered.wait();
            if (detachFirst) {
                thread.Detach();
                EXPECT_EQ(thread.GetHandle(), std::thread::id());
                // After a detach there is no thread left to wait for, so the join succeeds at once
                // although the runnable is still busy.
                EXPECT_TRUE(thread.JoinFor(0));
            }
        }
        runnable->release.set_value();
        // Finishing after the Thread object is gone proves that the thread itself went on.
        finished.wait();
    }
}

TEST(ThreadedThreadTest, SeveralThreadsRunAtOnce)
{
    constexpr int kThreads = 8;
    std::latch allInside(kThreads);
    std::atomic<int32_t> sum{0};
    FunctionRunnable runnable([&](int32_t argument) {
        // Run one after another, the first thread would wait here for good and the bounded join
        // below would report it. Being alive together also means that no thread can reuse the id
        // of an ended one, so 8 different ids are expected.
        allInside.arrive_and_wait(); // every thread must be running together
        sum.fetch_add(argument);
        return 0;
    });
    std::vector<std::unique_ptr<Thread>> threads;
    for (int32_t i = 1; i <= kThreads; ++i)
        threads.push_back(std::make_unique<Thread>(&runnable, i, true));
    std::set<uint32_t> ids;
    for (auto& thread : threads) {
        EXPECT_TRUE(thread->JoinFor(60000));
        ids.insert(thread->GetId());
    }
    // The arguments 1 to 8 add up to 36 if each thread ran once with its own.
    EXPECT_EQ(sum.load(), kThreads * (kThreads + 1) / 2);
    EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads));
}

} // namespace
