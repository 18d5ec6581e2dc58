#include "Common/Code/Utf8.h"
#include "Core/DOM/MemberlessScriptableObject.h"
#include "Core/Player/Player.h"
#include "Core/Player/PlayerScriptObject.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "tests/support/ExportedPresentation.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

const SampleEntry& SampleWithABehavior()
{
    return SampleCatalog().front();
}

constexpr const char* kGreeting = "output: Lit primitives: 5 shapes under one sun";

class LoadedPlayer : public HeadlessPlayer {
public:
    LoadedPlayer() : HeadlessPlayer(SampleWithABehavior()) {}
    // Loads the sample and plays its first frames, which place its behavior.
    ::testing::AssertionResult LoadSample()
    {
        auto loaded = Load("file://" + SamplePath(SampleWithABehavior()));
        if (loaded)
            Frames(2);
        return loaded;
    }
    IScriptWorld& World() { return *AsPlayer(player)->GetActivePresentation()->GetDOMManager(); }
    bool Said(const std::string& line) const
    {
        const auto lines = host.ScriptLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST(ThreadedPlayerScriptsTest, ABehaviorSpeaksToTheHostFromTheControlThread)
{
    LoadedPlayer loaded;
    ASSERT_TRUE(loaded.IsReady());
    ASSERT_TRUE(loaded.LoadSample());
    ASSERT_TRUE(WaitUntil([&] { return loaded.Said(kGreeting); }));
    EXPECT_NE(loaded.host.ScriptThread(), std::this_thread::get_id());
}

TEST(ThreadedPlayerScriptsTest, AScriptletAskedForFromTheHostsThreadRunsOnTheControlThread)
{
    LoadedPlayer loaded;
    ASSERT_TRUE(loaded.LoadSample());
    EXPECT_EQ(ScriptletValue(loaded.World(), u"output('from the page'); 6 * 7"), "42");
    EXPECT_TRUE(loaded.Said("output: from the page"));
    EXPECT_NE(loaded.host.ScriptThread(), std::this_thread::get_id());
}

TEST(ThreadedPlayerScriptsTest, AnAlertWaitsForTheUserWithoutHoldingTheFrameLock)
{
    LoadedPlayer loaded;
    ASSERT_TRUE(loaded.LoadSample());
    CriticalSection* frames = AsPlayer(loaded.player)->GetFrameLock();
    ASSERT_NE(frames, nullptr);
    // The host's thread needs the frame lock before it can answer.
    std::atomic<bool> answered{false};
    loaded.host.onAlert = [&] {
        std::thread page([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < deadline) {
                if (frames->try_lock()) {
                    frames->unlock();
                    answered = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        page.join();
    };
    ASSERT_TRUE(loaded.player->Play());
    // Played, the control thread serves the scriptlet inside a frame.
    ASSERT_TRUE(WaitUntil([&] { return loaded.host.CountNotices(2) > 2; }));
    ScriptletValue(loaded.World(), u"alert('stop')");
    EXPECT_TRUE(loaded.Said("alert: stop"));
    EXPECT_TRUE(answered);
}

TEST(ThreadedPlayerScriptsTest, TwoPlayersWorldsAreApartAndOneOutlivesTheOther)
{
    auto first = std::make_unique<LoadedPlayer>();
    LoadedPlayer second;
    ASSERT_TRUE(first->LoadSample());
    ASSERT_TRUE(second.LoadSample());
    EXPECT_EQ(ScriptletValue(first->World(), u"var secret = 'first'; secret"), "first");
    EXPECT_EQ(ScriptletValue(second.World(), u"typeof secret"), "undefined");
    first.reset();
    EXPECT_EQ(ScriptletValue(second.World(), u"output('alone'); 1 + 1"), "2");
    EXPECT_TRUE(second.Said("output: alone"));
    EXPECT_TRUE(second.Said(kGreeting));
}

// A stop ends the script the control thread runs, however long it would
// run on, and tells nobody: the run ended, the script did no wrong.
TEST(ThreadedPlayerScriptsTest, AStopEndsTheScriptTheControlThreadRunsWithoutAnError)
{
    LoadedPlayer loaded;
    ASSERT_TRUE(loaded.LoadSample());
    IScriptWorld& world = loaded.World();
    // Only the stop can end it in time: the watchdog waits far longer than
    // the stop does. Set while the paused control thread runs no script.
    ScriptLimits patient;
    patient.runTimeMs = 120000;
    world.GetScriptEngine()->SetLimits(patient);
    std::thread script([&world] { ScriptletValue(world, u"output('spinning'); for (;;) {}"); });
    ASSERT_TRUE(WaitUntil([&] { return loaded.Said("output: spinning"); }));
    // The worlds end on the control thread once its script is stopped; the
    // scriptlet's caller then touches nothing of them.
    loaded.Destroy();
    script.join();
    EXPECT_TRUE(loaded.host.FatalErrors().empty()) << "the control thread did not stop";
    for (const std::string& line : loaded.host.ScriptLines())
        EXPECT_EQ(line.rfind("script error", 0), std::string::npos) << line;
}

// A host's container whose name, once armed, is given only when the test
// opens it: a script reading it holds the control thread there.
class GatedContainer final : public MemberlessScriptableObject {
public:
    void Arm()
    {
        std::lock_guard hold(lock_);
        armed_ = true;
    }
    bool WaitUntilAsked()
    {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(60), [this] { return asked_; });
    }
    void Open()
    {
        std::lock_guard hold(lock_);
        open_ = true;
        changed_.notify_all();
    }

    void GetName(int32_t capacity, char16_t* buffer) override
    {
        {
            std::unique_lock hold(lock_);
            if (armed_) {
                asked_ = true;
                changed_.notify_all();
                changed_.wait_for(hold, std::chrono::seconds(60), [this] { return open_; });
            }
        }
        // Its own memory, read after the wait.
        CopyScriptableName(name_.c_str(), capacity, buffer);
    }
    float GetVersion() override { return 1.0f; }

private:
    const std::u16string name_ = u"Gated";
    std::mutex lock_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool asked_ = false;
    bool open_ = false;
};

// The host and everything it handed over may go once the player is
// destroyed; a control thread that would not stop still runs scripts that
// read the container, which the player keeps until that thread ends.
TEST(ThreadedPlayerScriptsTest, AScriptReadingTheContainerWhenTheStopTimesOutKeepsItAlive)
{
    auto container = std::make_shared<GatedContainer>();
    const std::weak_ptr<GatedContainer> watched = container;
    TempDirectory directory;
    const std::vector<uint8_t> bytes = ExportedPresentationBytes();
    directory.WriteFile("show.qx", std::string(bytes.begin(), bytes.end()));
    PlayerOptions options;
    options.renderContextFactory = [](int32_t) { return std::make_unique<RecordingRenderContext>(); };
    options.controllerTiming.stopWaitMs = 50;
    auto rig = std::make_unique<CreatedPlayer>(std::move(options));
    rig->host.SetHostInfo(container);
    ASSERT_TRUE(rig->Create());
    ASSERT_NE(rig->player->Load(directory.FileUrl("show.qx").GetText(), IPlayer::kLoadSynchronous), 0);
    CPresentation* presentation = AsPlayer(rig->player)->GetActivePresentation();
    ASSERT_NE(presentation, nullptr);
    IScriptWorld& world = *presentation->GetDOMManager();

    container->Arm();
    std::thread script([&world] { ScriptletValue(world, u"player.containerName"); });
    ASSERT_TRUE(container->WaitUntilAsked());
    rig->Destroy();
    const auto errors = rig->host.FatalErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, MakeHResult(0x8004290D));
    rig.reset();
    container.reset();
    ASSERT_FALSE(watched.expired()) << "released under the script reading it";

    watched.lock()->Open();
    script.join();
    ASSERT_TRUE(WaitUntilNoControlThreadRuns(60000));
    EXPECT_TRUE(watched.expired()) << "kept after its player went";
}

}  // namespace
