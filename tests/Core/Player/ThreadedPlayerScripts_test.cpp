#include "Common/Code/Utf8.h"
#include "Core/Presentation/Presentation.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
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

}  // namespace
