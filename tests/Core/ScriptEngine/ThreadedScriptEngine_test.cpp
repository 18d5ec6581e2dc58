// A script world belongs to the thread that made it: a call from another
// thread runs on the owner through the owner's executor, one at a time, and
// is refused when the owner gave none. Worlds on different threads each use
// their own thread's JavaScript context.
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/WaitUntil.h"

#include "Core/ScriptEngine/IScriptThreadExecutor.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/ScriptEngine/ScriptThreadStop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

// The owner's side: tasks posted from other threads wait here until the
// owner pumps them.
class QueueExecutor : public IScriptThreadExecutor {
public:
    void RunOnOwnerThread(const std::function<void()>& task) override
    {
        std::promise<void> done;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back([&] {
                task();
                done.set_value();
            });
        }
        posted_.notify_one();
        done.get_future().wait();
    }
    // Runs tasks on the calling (owner) thread until the condition holds.
    template <typename Condition>
    void PumpUntil(Condition condition)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!condition()) {
            posted_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !tasks_.empty(); });
            while (!tasks_.empty()) {
                std::function<void()> task = std::move(tasks_.front());
                tasks_.pop_front();
                lock.unlock();
                task();
                lock.lock();
            }
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

std::thread::id gOwner;
std::atomic<int> gInside{0};
std::atomic<int> gMostInside{0};
std::atomic<int> gCalls{0};
std::atomic<int> gForeignCalls{0};

// Records where and how often it ran, and whether two ran at once.
void Visit(BaseScriptObject&)
{
    const int inside = ++gInside;
    int most = gMostInside.load();
    while (inside > most && !gMostInside.compare_exchange_weak(most, inside)) {
    }
    if (std::this_thread::get_id() != gOwner)
        ++gForeignCalls;
    std::this_thread::yield();
    ++gCalls;
    --gInside;
}

class ThreadedScriptEngine : public ::testing::Test {
protected:
    ThreadedScriptEngine()
    {
        gOwner = std::this_thread::get_id();
        gInside = 0;
        gMostInside = 0;
        gCalls = 0;
        gForeignCalls = 0;
        world.engine.DefineFunction("visit", &ScriptNative::Function<&Visit>, 0);
        world.Run(1, "var visits = 0; function onCommand(a, b) { visit(); visits++; return a + b; }");
    }

    ScriptTestWorld world;
    QueueExecutor executor;
};

TEST_F(ThreadedScriptEngine, CallsFromOtherThreadsRunOnTheOwnerOneAtATime)
{
    world.engine.SetExecutor(&executor);
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 25;
    std::atomic<int> succeeded{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < kCallsEach; ++i) {
                if (world.engine.CallFunction2(1, "onCommand", "a", "b"))
                    ++succeeded;
            }
            bool error = true;
            NarrowString text;
            if (world.engine.EvaluateScriptlet("Scriptlet", "visit(); 6 * 7", &error, &text) && !error &&
                text.View() == "42")
                ++succeeded;
            ++finished;
        });
    }
    executor.PumpUntil([&] { return finished.load() == kThreads; });
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_EQ(succeeded.load(), kThreads * (kCallsEach + 1));
    EXPECT_EQ(gCalls.load(), kThreads * (kCallsEach + 1));
    EXPECT_EQ(gForeignCalls.load(), 0);
    EXPECT_EQ(gMostInside.load(), 1);
    EXPECT_EQ(world.Evaluate("visits"), std::to_string(kThreads * kCallsEach));
}

TEST_F(ThreadedScriptEngine, WithoutAnExecutorACallFromAnotherThreadIsRefused)
{
    bool called = true;
    bool evaluated = true;
    std::thread poster([&] {
        called = world.engine.CallFunction2(1, "onCommand", "a", "b");
        bool error = false;
        NarrowString text;
        evaluated = world.engine.EvaluateScriptlet("Scriptlet", "visit()", &error, &text);
    });
    poster.join();
    EXPECT_FALSE(called);
    EXPECT_FALSE(evaluated);
    EXPECT_EQ(gCalls.load(), 0);
}

TEST(ThreadedScriptWorlds, WorldsOnTwoThreadsRunAtTheSameTime)
{
    std::atomic<int> ready{0};
    auto runWorld = [&](const char* name, std::string* result) {
        ScriptTestWorld world;
        world.Run(1, (std::string("var name = '") + name + "'; var sum = 0;").c_str());
        ++ready;
        WaitUntil([&] { return ready.load() == 2; });
        world.Run(1, "for (var i = 0; i < 100000; i++) { sum += i % 7; }");
        *result = world.Evaluate("name + ' ' + sum");
    };
    std::string first;
    std::string second;
    std::thread one(runWorld, "one", &first);
    std::thread two(runWorld, "two", &second);
    one.join();
    two.join();
    EXPECT_EQ(first, "one 299995");
    EXPECT_EQ(second, "two 299995");
}

std::atomic<bool> gSpinning{false};

void StartSpinning(BaseScriptObject&)
{
    gSpinning = true;
}

// A stop asked from another thread ends the script its thread runs at once,
// reports no error, and no script of that thread's worlds starts again.
TEST(ThreadedScriptWorlds, AStopFromAnotherThreadEndsTheRunningScriptQuietly)
{
    gSpinning = false;
    std::promise<std::shared_ptr<ScriptThreadStop>> stopOfWorldThread;
    bool ran = true;
    bool ranAfter = true;
    size_t errors = 1;
    std::thread worldThread([&] {
        stopOfWorldThread.set_value(ScriptThreadStop::OfThisThread());
        // The watchdog would wait for longer than any test: only the stop
        // can end the loop.
        ScriptLimits patient;
        patient.runTimeMs = 600000;
        ScriptTestWorld world(patient);
        world.engine.DefineFunction("startSpinning", &ScriptNative::Function<&StartSpinning>, 0);
        ran = world.Run(1, "startSpinning();\nfor (;;) { try { while (true) {} } finally { continue; } }");
        ranAfter = world.Run(2, "var after = 1;");
        errors = world.sink.errors.size();
    });
    const std::shared_ptr<ScriptThreadStop> stop = stopOfWorldThread.get_future().get();
    EXPECT_TRUE(WaitUntil([] { return gSpinning.load(); }));
    stop->Request();
    worldThread.join();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(errors, 0u);
}

}  // namespace
