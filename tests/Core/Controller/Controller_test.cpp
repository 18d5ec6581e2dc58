#include "Core/Controller/CommandCompletion.h"
#include "Core/Controller/Controller.h"

#include "tests/support/RaisesQVException.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr const char16_t* kSource = u"Core\\Controller\\Controller";

// A gate a test opens to let a blocked control thread go on.
class Gate {
public:
    void Open()
    {
        std::lock_guard hold(lock_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass()
    {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [this] { return open_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Records what the control thread asks of it, as text.
class RecordingClient : public ControlClient {
public:
    static constexpr int32_t kRaise = 100;
    static constexpr int32_t kBlock = 101;

    void OnCommand(int32_t code, RefCounted* object, void* param) override
    {
        // Carried out, also when it raises below.
        CompleteOnExit complete(object);
        if (code == kBlock) {
            blocked = true;
            gate.Pass();
        }
        Record("cmd " + std::to_string(code) + ":" + std::to_string(reinterpret_cast<intptr_t>(param)));
        if (code == kRaise)
            throw std::runtime_error("command failed");
    }
    void OnIdle() override { ++idles; }
    void OnTick() override
    {
        Record("tick");
        if (blockTicks)
            gate.Pass();
        if (tickCost)
            tickCost();
        ++ticks;
    }
    void OnStopRequested() override { ++stopRequests; }

    std::vector<std::string> Log()
    {
        std::lock_guard hold(lock_);
        return log_;
    }
    void Record(std::string entry)
    {
        std::lock_guard hold(lock_);
        log_.push_back(std::move(entry));
    }

    Gate gate;
    std::atomic<bool> blocked{false};
    std::atomic<bool> blockTicks{false};
    std::function<void()> tickCost;
    std::atomic<int32_t> idles{0};
    std::atomic<int32_t> ticks{0};
    std::atomic<int32_t> stopRequests{0};

private:
    std::mutex lock_;
    std::vector<std::string> log_;
};

// A clock that moves only when told: by the client's work and by sleeps.
struct ManualTiming {
    std::atomic<int64_t> now{1000};
    std::mutex lock;
    std::vector<uint32_t> sleeps;

    ControllerTiming Make()
    {
        ControllerTiming timing;
        timing.clock = [this] { return now.load(); };
        timing.sleep = [this](uint32_t ms) {
            {
                std::lock_guard hold(lock);
                sleeps.push_back(ms);
            }
            now += ms;
        };
        return timing;
    }
    std::vector<uint32_t> Sleeps()
    {
        std::lock_guard hold(lock);
        return sleeps;
    }
};

TEST(ThreadedControllerTest, PlayStatesFollowTheControlCommands)
{
    RecordingClient client;
    CController controller;
    EXPECT_FALSE(controller.PostCommand(7, nullptr, nullptr));
    EXPECT_EQ(controller.GetPlayState(), CController::PlayState::kStopped);
    EXPECT_TRUE(RaisesQVException([&] { controller.Start(nullptr, nullptr, nullptr); }, MakeHResult(0x80042905), kSource));

    uint32_t threadId = 0;
    ASSERT_TRUE(controller.Start(&client, nullptr, &threadId));
    EXPECT_NE(threadId, 0u);
    EXPECT_EQ(controller.GetPlayState(), CController::PlayState::kPaused);
    EXPECT_FALSE(controller.Start(&client, nullptr, &threadId));
    EXPECT_EQ(threadId, 0u);
    EXPECT_FALSE(controller.PostCommand(ControlLoop::kControlCommand, nullptr, nullptr));

    controller.Play();
    ASSERT_TRUE(WaitUntil([&] { return client.ticks >= 3; }));
    EXPECT_EQ(controller.GetPlayState(), CController::PlayState::kPlaying);
    controller.Pause();
    ASSERT_TRUE(WaitUntil([&] { return controller.GetPlayState() == CController::PlayState::kPaused; }));
    ASSERT_TRUE(controller.PostCommand(7, nullptr, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return client.Log().back() == "cmd 7:0"; }));
    const int32_t ticksWhilePaused = client.ticks;

    controller.Step();
    ASSERT_TRUE(controller.PostCommand(8, nullptr, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return client.Log().back() == "cmd 8:0"; }));
    EXPECT_EQ(client.ticks, ticksWhilePaused + 1);
    EXPECT_EQ(controller.GetPlayState(), CController::PlayState::kPaused);

    controller.Stop();
    EXPECT_EQ(controller.GetPlayState(), CController::PlayState::kStopped);
    EXPECT_EQ(client.stopRequests, 1);
    EXPECT_FALSE(controller.PostCommand(7, nullptr, nullptr));
    EXPECT_TRUE(controller.PostControlCommand(ControlLoop::kPlay));
    controller.Stop(); // stopped already: nothing to do
    EXPECT_EQ(client.Log().back(), "cmd -1:4");
}

TEST(ThreadedControllerTest, AStepEndsTheDrainAndARaisingCommandIsDropped)
{
    RecordingClient client;
    CController controller;
    ASSERT_TRUE(controller.Start(&client, nullptr, nullptr));
    // Everything below is queued while the thread is held in the first
    // command, so one drain sees it all.
    controller.PostCommand(RecordingClient::kBlock, nullptr, nullptr);
    controller.PostCommand(RecordingClient::kRaise, nullptr, nullptr);
    controller.PostCommand(9, nullptr, nullptr);
    controller.Step();
    controller.PostCommand(10, nullptr, nullptr);
    controller.Step(); // while single-stepping: changes nothing
    client.gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return client.Log().size() >= 8; }));
    controller.Stop();
    const std::vector<std::string> expected = {"cmd 101:0", "cmd 100:0", "cmd 9:0",  "cmd -1:3",
                                               "tick",      "cmd 10:0",  "cmd -1:3", "tick"};
    std::vector<std::string> log = client.Log();
    log.resize(expected.size());
    EXPECT_EQ(log, expected);
}

void CountCall(int32_t type, RefCounted*, int32_t zero, void* user)
{
    if (type == 2 && zero == 0)
        ++*static_cast<std::atomic<int32_t>*>(user);
}

TEST(ThreadedControllerTest, TypeTwoListenersHearEveryDequeuedCommand)
{
    RecordingClient client;
    CController controller;
    std::atomic<int32_t> first{0};
    std::atomic<int32_t> second{0};
    int32_t ignoredId = -1;
    controller.RegisterListener(3, CountCall, &first, &ignoredId);
    EXPECT_EQ(ignoredId, 0);
    int32_t firstId = 0;
    int32_t secondId = 0;
    controller.RegisterListener(2, CountCall, &first, &firstId);
    controller.RegisterListener(2, CountCall, &second, &secondId);
    EXPECT_EQ(secondId, firstId + 1);

    ASSERT_TRUE(controller.Start(&client, nullptr, nullptr));
    controller.PostCommand(5, nullptr, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return first == 1 && second == 1; }));
    controller.UnregisterListener(firstId);
    controller.PostCommand(5, nullptr, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return second == 2; }));
    controller.Stop();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3); // the stop command too
}

TEST(ThreadedControllerTest, PlayedFramesAreHeldToTheMinimumFrameTime)
{
    ManualTiming timing;
    RecordingClient client;
    client.tickCost = [&] { timing.now += 10; };
    CController controller(timing.Make());
    FrameStatistics statistics;
    statistics.frameCount = 99;
    ASSERT_TRUE(controller.Start(&client, &statistics, nullptr));
    // Cleared; the thread's first paused frame may have been counted since.
    EXPECT_LE(statistics.frameCount, 1);
    controller.Play();
    ASSERT_TRUE(WaitUntil([&] { return client.ticks >= 5; }));
    controller.Pause();
    ASSERT_TRUE(WaitUntil([&] { return controller.GetPlayState() == CController::PlayState::kPaused; }));
    // A paused frame is finished before the thread goes idle: any idle from
    // here on comes after one. The command may be drained with the pause.
    const int32_t idlesBefore = client.idles;
    controller.PostCommand(7, nullptr, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return client.Log().back() == "cmd 7:0" && client.idles > idlesBefore; }));
    EXPECT_EQ(statistics.frameTime, 0); // paused frames take no time
    const std::vector<uint32_t> sleeps = timing.Sleeps();
    ASSERT_GE(sleeps.size(), 4u);
    for (uint32_t ms : sleeps)
        EXPECT_EQ(ms, 20u);
    EXPECT_GT(statistics.averageFrameTime.load(), 0.0f);
    EXPECT_GT(statistics.averageFrameRate.load(), 0.0f);

    // The frame rate kept from the played frames: 1000 / 30.
    EXPECT_EQ(statistics.frameRate, 33);
    controller.SetFrameLimiter(false);
    client.tickCost = nullptr;
    const int32_t before = client.ticks;
    client.tickCost = [&] { timing.now += 1; };
    controller.Play();
    ASSERT_TRUE(WaitUntil([&] { return client.ticks >= before + 3; }));
    controller.Stop();
    EXPECT_EQ(timing.Sleeps().size(), sleeps.size());
    EXPECT_EQ(statistics.frameRate, 1000);
}

TEST(ThreadedControllerTest, AThreadThatWillNotStopIsLeftRunningNotKilled)
{
    const int32_t loopsBefore = ControlLoop::LiveCount();
    RecordingClient client;
    client.blockTicks = true;
    ControllerTiming timing;
    timing.stopWaitMs = 50;
    {
        CController controller(timing);
        ASSERT_TRUE(controller.Start(&client, nullptr, nullptr));
        controller.Play();
        ASSERT_TRUE(WaitUntil([&] { return client.Log().size() >= 2; })); // in its first tick
        EXPECT_TRUE(RaisesQVException([&] { controller.Stop(); }, MakeHResult(0x8004290D), kSource));
        EXPECT_TRUE(controller.IsAbandoned());
        EXPECT_FALSE(controller.PostCommand(7, nullptr, nullptr));
        const size_t logged = client.Log().size();
        client.gate.Open();
        // The loop lives on until its thread ends by itself, never calling
        // its client again.
        ASSERT_TRUE(WaitUntil([&] { return ControlLoop::LiveCount() == loopsBefore; }));
        EXPECT_EQ(client.Log().size(), logged);
    }
    EXPECT_EQ(ControlLoop::LiveCount(), loopsBefore);
}

// A busy control thread goes on calling its controller while the host's stop
// gives up on it and lets it go: each call sees the loop or nothing.
TEST(ThreadedControllerTest, AThreadLetGoGoesOnCallingItsControllerWhileTheHostLetsItGo)
{
    const int32_t loopsBefore = ControlLoop::LiveCount();
    RecordingClient client;
    ControllerTiming timing;
    timing.stopWaitMs = 1;
    {
        CController controller(timing);
        std::atomic<bool> first{true};
        std::atomic<bool> letGo{false};
        client.tickCost = [&] {
            if (!first.exchange(false))
                return;
            EXPECT_FALSE(controller.PostAndWait(7)) << "its own thread never waits for itself";
            while (!controller.IsAbandoned()) {
                controller.GetPlayState();
                controller.GetFrameLock();
                controller.GetFrameLimiter();
            }
            EXPECT_FALSE(controller.PostCommand(7, nullptr, nullptr));
            EXPECT_EQ(controller.GetFrameLock(), nullptr);
            letGo = true;
        };
        ASSERT_TRUE(controller.Start(&client, nullptr, nullptr));
        controller.Play();
        ASSERT_TRUE(WaitUntil([&] { return !first; }));
        EXPECT_TRUE(RaisesQVException([&] { controller.Stop(); }, MakeHResult(0x8004290D), kSource));
        ASSERT_TRUE(WaitUntil([&] { return letGo.load(); }));
    }
    EXPECT_TRUE(WaitUntil([&] { return ControlLoop::LiveCount() == loopsBefore; }));
}

TEST(ThreadedControllerTest, AWaitedCommandAnswersWhenCarriedOutOrWhenTheBoundPasses)
{
    RecordingClient client;
    CController controller;
    EXPECT_FALSE(controller.PostAndWait(7)) << "refused before the start";
    ASSERT_TRUE(controller.Start(&client, nullptr, nullptr));
    EXPECT_TRUE(controller.PostAndWait(7));
    EXPECT_EQ(client.Log().back(), "cmd 7:0");
    EXPECT_TRUE(controller.PostAndWait(RecordingClient::kRaise)) << "a failed command was still carried out";
    controller.Stop();
    EXPECT_FALSE(controller.PostAndWait(7)) << "refused after the stop";

    // A control thread held in a command never takes the next: its poster
    // goes when the bound passes (none here), answering false.
    RecordingClient held;
    ControllerTiming noWait;
    noWait.commandWaitMs = 0;
    CController stuck(noWait);
    ASSERT_TRUE(stuck.Start(&held, nullptr, nullptr));
    ASSERT_TRUE(stuck.PostCommand(RecordingClient::kBlock, nullptr, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return held.blocked.load(); }));
    EXPECT_FALSE(stuck.PostAndWait(8));
    // Carried out after its poster gave up, the command still finds its
    // completion alive.
    held.gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return !held.Log().empty() && held.Log().back() == "cmd 8:0"; }));
    stuck.Stop();
}

TEST(ThreadedControllerTest, ACommandQueuedAsTheThreadEndsIsDroppedAndItsPosterLetGo)
{
    RecordingClient client;
    ControlLoop* loop = nullptr;
    std::atomic<bool> armed{false};
    std::atomic<bool> ending{false};
    std::promise<void> endingReached;
    Gate letEnd;
    ControllerTiming timing;
    // The first reading after the stop was handled comes at the end of that
    // frame: the drain is over and the thread has not yet ended. It waits
    // there while the test posts, as a poster that saw the thread still
    // running would.
    timing.clock = [&]() -> int64_t {
        if (armed && loop->GetPlayState() == ControlLoop::kStopped && !ending.exchange(true)) {
            endingReached.set_value();
            letEnd.Pass();
        }
        return 0;
    };
    loop = new ControlLoop(timing);
    loop->Prepare(&client, nullptr);
    loop->SetPlayState(ControlLoop::kPaused);
    loop->Retain();
    std::thread thread([loop] { loop->Run(0); });
    armed = true;
    ASSERT_TRUE(loop->Post(ControlLoop::kControlCommand, nullptr, reinterpret_cast<void*>(intptr_t{ControlLoop::kStop})));
    endingReached.get_future().wait();
    RefHolder<CommandCompletion> completion(new CommandCompletion);
    EXPECT_TRUE(loop->Post(7, completion.Get(), nullptr));
    letEnd.Open();
    // Without the drop's completion this would wait out the whole bound.
    EXPECT_EQ(completion->Wait(kStopBound), CommandCompletion::Outcome::kDropped);
    thread.join();
    RefHolder<CommandCompletion> late(new CommandCompletion);
    EXPECT_FALSE(loop->Post(8, late.Get(), nullptr)) << "an ended thread takes no more";
    EXPECT_EQ(client.Log().back(), "cmd -1:4") << "the dropped command never reached the client";
    loop->Release();
}
} // namespace
