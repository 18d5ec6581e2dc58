/*
 * Drives a player through its public calls and checks what it reports to a recording host, to the
 * process-wide registries and to a render context made by an injected factory. The usual path is
 * CreatePlayer, OnCreate with a shared host, optionally SetWindow and Play, then Destroy and
 * finally deletion. Rendering happens on a control thread, so results that arrive later are polled
 * with WaitUntil, while effects a call finishes before returning are checked at once. Several
 * checks read process-wide state such as ControlLoop::LiveCount and SoundSystem::GetInstanceCount,
 * so they count on earlier players having been destroyed.
 */
#include "Core/Player/Player.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Player/KitSoundSystem.h"
#include "Core/Player/PlayerRegistry.h"
#include "Core/SoundSystem/SoundSystem.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/ClientMode.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/RecordingPlayerHost.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {
// Where the player made, opened and deleted its render context.
struct RenderContextLog {
    // The fields below are atomic because the control thread writes them through the context while
    // the test's thread reads them.
    std::atomic<int32_t> made{0};
    std::atomic<int32_t> deleted{0};
    std::atomic<int32_t> opened{0};
    std::atomic<bool> madeOnCaller{false};
    std::atomic<bool> deletedOnCaller{false};
    std::atomic<void*> window{nullptr};
    std::atomic<int32_t> width{0};
    // Taken when the log is constructed, so the log has to be built on the thread that calls the
    // player. It is not written afterwards, which is why it needs no atomic.
    std::thread::id caller = std::this_thread::get_id();
};

// Writes its events into a log it does not own, because the player deletes the context before the
// test looks at the results. The log must outlive the player, so tests declare it first.
class TrackedRenderContext : public RecordingRenderContext {
public:
    explicit TrackedRenderContext(RenderContextLog& log) : log_(log)
    {
        ++log_.made;
        log_.madeOnCaller = std::this_thread::get_id() == log_.caller;
    }
    ~TrackedRenderContext() override
    {
        ++log_.deleted;
        log_.deletedOnCaller = std::this_thread::get_id() == log_.caller;
    }
    // Replaces the recording base's Open and keeps only the handle and the width. The window
    // pointer is stored but not dereferenced.
    void Open(void* window, int32_t width, int32_t) override
    {
        ++log_.opened;
        log_.window = window;
        log_.width = width;
    }

private:
    RenderContextLog& log_;
};

// The factory captures the log by reference, so the returned options, and the player built from
// them, must not outlive it.
PlayerOptions Tracked(RenderContextLog& log)
{
    PlayerOptions options;
    options.renderContextFactory = [&log](int32_t) { return std::make_unique<TrackedRenderContext>(log); };
    return options;
}

TEST(ThreadedPlayerTest, RunsPausesStepsAndTearsDownInOrder)
{
    RenderContextLog contexts;
    const auto sharedHost = std::make_shared<RecordingPlayerHost>();
    RecordingPlayerHost& host = *sharedHost;
    PlayerPtr player(CreatePlayer(Tracked(contexts)));
    ASSERT_TRUE(player);
    const int32_t id = player->GetPlayerId();
    EXPECT_EQ(player->GetState(), IPlayer::kStatePaused); // no controller yet

    ASSERT_TRUE(player->OnCreate(nullptr, sharedHost));
    // Checked without waiting: OnCreate returns only after the control thread has run the factory.
    EXPECT_EQ(contexts.made, 1);
    EXPECT_FALSE(contexts.madeOnCaller);
    EXPECT_EQ(player->GetState(), IPlayer::kStatePaused);
    EXPECT_NE(PlayerRegistry::Instance().GetSoundSystem(id), nullptr);
    EXPECT_TRUE(BroadcastRegistry::Instance().Contains(AsPlayer(player)));

    // The address of a plain int serves as the window handle, since the tracked context only
    // compares and stores it. The rectangle from 0 to 320 must reach Open as a width of 320.
    int window = 0;
    const Rect rect{0, 0, 320, 200};
    ASSERT_TRUE(player->SetWindow(&window, &rect));
    EXPECT_EQ(contexts.opened, 1);
    EXPECT_EQ(contexts.window, &window);
    EXPECT_EQ(contexts.width, 320);
    EXPECT_FALSE(player->SetWindow(nullptr, &rect));
    EXPECT_FALSE(player->SetWindow(&window, nullptr));

    // Playing: an empty frame per tick, each told to the host.
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(WaitUntil([&] { return host.CountNotices(2) >= 3; }));
    EXPECT_EQ(player->GetState(), IPlayer::kStatePresenting);
    EXPECT_TRUE(player->Pause());
    // The state can change after Pause has returned. Counting ticks before the player rests would
    // let one more frame slip in and break the exact count below.
    ASSERT_TRUE(WaitUntil([&] { return player->GetState() == IPlayer::kStatePaused; }));
    const int32_t ticks = host.CountNotices(2);
    // With the player at rest, one Step must add exactly one frame notice, so ticks + 1 is
    // compared for equality, and the state stays paused.
    EXPECT_TRUE(player->Step());
    ASSERT_TRUE(WaitUntil([&] { return host.CountNotices(2) == ticks + 1; }));
    EXPECT_EQ(player->GetState(), IPlayer::kStatePaused);

    // Option 1 writes the address of the player's own statistics into the integer. The pointer is
    // borrowed and must be the one GetStatistics refers to.
    intptr_t address = 0;
    EXPECT_TRUE(player->ControlOption(1, &address));
    const auto* statistics = reinterpret_cast<const FrameStatistics*>(address);
    EXPECT_EQ(statistics, &AsPlayer(player)->GetStatistics());
    EXPECT_GE(statistics->frameCount.load(), ticks);

    // Destroy waits for the control thread to delete the context, so the checks after it need no
    // polling. The player object itself still answers calls until the reset.
    player->Destroy();
    EXPECT_EQ(contexts.deleted, 1);
    EXPECT_FALSE(contexts.deletedOnCaller);
    EXPECT_EQ(player->GetState(), IPlayer::kStatePaused);
    EXPECT_EQ(PlayerRegistry::Instance().GetSoundSystem(id), nullptr);
    EXPECT_FALSE(BroadcastRegistry::Instance().Contains(AsPlayer(player)));
    EXPECT_FALSE(AsPlayer(player)->GetRenderMode());
    EXPECT_TRUE(host.FatalErrors().empty());
    EXPECT_EQ(ControlLoop::LiveCount(), 0);
    player.reset();
    EXPECT_FALSE(PlayerRegistry::Instance().HasEntry(id));
}

TEST(ThreadedPlayerTest, ControlThreadFailuresInTheReportedRangeReachTheHost)
{
    const auto sharedHost = std::make_shared<RecordingPlayerHost>();
    RecordingPlayerHost& host = *sharedHost;
    PlayerOptions options;
    // The return type has to be spelled out: the body only throws, so it would otherwise be
    // deduced as void and not fit the factory's signature.
    options.renderContextFactory = [](int32_t) -> std::unique_ptr<IRenderContext> {
        ThrowQVException(u"Core\\Render2\\RenderContext", 1, MakeHResult(0x80042800));
    };
    PlayerPtr player(CreatePlayer(std::move(options)));
    ASSERT_TRUE(player->OnCreate(nullptr, sharedHost)); // the wait is released also on failure
    // The completion event comes first, the report right after it.
    ASSERT_TRUE(WaitUntil([&] { return !host.FatalErrors().empty(); }));
    const auto errors = host.FatalErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, MakeHResult(0x80042800));
    // The thrown code is passed on unchanged, while the message id is a separate number. The cast
    // is needed because the literal is above the int32_t maximum and the field is signed.
    EXPECT_EQ(errors[0].messageId, static_cast<int32_t>(0x80042710));
    EXPECT_EQ(errors[0].line, 1561);
    EXPECT_FALSE(errors[0].textGiven);
    EXPECT_EQ(player->GetState(), IPlayer::kStateFailed);
    player->Destroy();
}

// A null context is treated differently from a throwing factory: creation succeeds, the host hears
// nothing, and the lack of a context shows only when ReadPixels throws.
TEST(ThreadedPlayerTest, AFactoryWithoutARenderContextIsDroppedNotReported)
{
    const auto sharedHost = std::make_shared<RecordingPlayerHost>();
    RecordingPlayerHost& host = *sharedHost;
    PlayerOptions options;
    options.renderContextFactory = [](int32_t) { return std::unique_ptr<IRenderContext>(); };
    PlayerPtr player(CreatePlayer(std::move(options)));
    ASSERT_TRUE(player->OnCreate(nullptr, sharedHost));
    EXPECT_TRUE(host.FatalErrors().empty());
    EXPECT_EQ(AsPlayer(player)->GetRenderContext(), nullptr);
    uint8_t pixel[4];
    EXPECT_THROW(player->ReadPixels(pixel, 0, 0, 1, 1), CQVExceptionClass);
    player->Destroy();
}

TEST(PlayerTest, ErrorsAreReportedWithTheirCodeAndTheOperationsLine)
{
    const auto sharedHost = std::make_shared<RecordingPlayerHost>();
    RecordingPlayerHost& host = *sharedHost;
    {
        PlayerPtr player(CreatePlayer());
        // No controller: each refusal is a fatal error.
        EXPECT_TRUE(player->Step());
        EXPECT_FALSE(player->Play());
        EXPECT_EQ(player->GetState(), IPlayer::kStateFailed);
        // The failed state left by Play makes OnCreate refuse, and the last error is still the
        // code Play set.
        EXPECT_FALSE(player->OnCreate(nullptr, sharedHost));
        EXPECT_EQ(AsPlayer(player)->GetLastError(), MakeHResult(0x800438B9));
        player->Destroy();
    }
    EXPECT_TRUE(host.FatalErrors().empty()); // no host was set when they happened

    PlayerOptions options;
    options.soundSystemFactory = []() -> std::unique_ptr<ISoundSystem> { throw std::bad_alloc(); };
    PlayerPtr player(CreatePlayer(std::move(options)));
    EXPECT_FALSE(player->OnCreate(nullptr, sharedHost));
    // A further call on the player that failed to be created must not add a second report. The one
    // error expected below is the bad_alloc, turned into E_FAIL.
    player->Step();
    const auto errors = host.FatalErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, E_FAIL);
    EXPECT_EQ(errors[0].messageId, 14500);
    EXPECT_EQ(errors[0].line, 1153);
    player->Destroy();
    EXPECT_EQ(ControlLoop::LiveCount(), 0);
}

TEST(ThreadedPlayerTest, StepAndPauseWithoutAControllerReportTheirCodes)
{
    // Pause and Play share a code, so the line is what tells their reports apart. Step has a code
    // of its own.
    struct Case {
        bool (IPlayer::*operation)();
        HRESULT code;
        int32_t line;
    };
    for (const Case& item : {Case{&IPlayer::Step, MakeHResult(0x800438BA), 856},
                             Case{&IPlayer::Pause, MakeHResult(0x800438B9), 878},
                             Case{&IPlayer::Play, MakeHResult(0x800438B9), 923}}) {
        // Each case gets a new host and player, so the single expected error can come only from
        // the operation under test and not from a state an earlier failure left behind.
        const auto sharedHost = std::make_shared<RecordingPlayerHost>();
        RecordingPlayerHost& host = *sharedHost;
        PlayerPtr player(CreatePlayer());
        AsPlayer(player)->OnCreate(nullptr, sharedHost);
        player->Destroy(); // leaves no controller, keeps the host
        (player.get()->*item.operation)();
        const auto errors = host.FatalErrors();
        ASSERT_EQ(errors.size(), 1u) << item.line;
        EXPECT_EQ(errors[0].code, item.code);
        EXPECT_EQ(errors[0].line, item.line);
    }
}

TEST(PlayerTest, ClientModeBitsSwitchRenderModeAndTheProcessFlag)
{
    PlayerPtr player(CreatePlayer());
    Player* inner = AsPlayer(player);
    EXPECT_FALSE(inner->GetRenderMode());
    player->SetClientMode(16);
    EXPECT_TRUE(inner->GetRenderMode());
    player->SetClientMode(32);
    EXPECT_FALSE(inner->GetRenderMode()); // 16 went from set to clear
    player->SetClientMode(32 | 16);
    // Adding 64 while 16 stays set must leave render mode on. The mode reads back as the full sum,
    // 32 + 16 + 64 = 112.
    player->SetClientMode(32 | 16 | 64);
    EXPECT_TRUE(inner->GetRenderMode());
    EXPECT_TRUE(IsClientMode());
    EXPECT_EQ(player->GetClientMode(), 32 | 16 | 64);
    // IsClientMode takes no player, so the flag is shared by the process. Clearing it here also
    // keeps it from reaching tests that run later.
    player->SetClientMode(0);
    EXPECT_FALSE(inner->GetRenderMode());
    EXPECT_FALSE(IsClientMode());
}

TEST(PlayerTest, ControlOptionsWithoutAController)
{
    PlayerPtr player(CreatePlayer());
    // Starts at 7 so that the 0 read back proves option 2 wrote it. Options 3 and 4 must leave the
    // 5 below as it is.
    intptr_t value = 7;
    EXPECT_TRUE(player->ControlOption(2, &value));
    EXPECT_EQ(value, 0);
    value = 5;
    EXPECT_TRUE(player->ControlOption(3, &value));
    EXPECT_TRUE(player->ControlOption(4, &value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(player->ControlOption(1, nullptr));
    EXPECT_FALSE(player->AlwaysFalse(1));
    EXPECT_FALSE(player->internalCommand(u"a", u"b"));
}

TEST(ThreadedPlayerTest, FrameLimiterOptionReachesTheController)
{
    RenderContextLog contexts;
    const auto sharedHost = std::make_shared<RecordingPlayerHost>();
    PlayerPtr player(CreatePlayer(Tracked(contexts)));
    ASSERT_TRUE(player->OnCreate(nullptr, sharedHost));
    // Option 2 reads the limiter and option 3 sets it. It starts as 1, a 0 switches it off, and a
    // 5 reads back as 1, so the number given is not kept.
    intptr_t value = 0;
    player->ControlOption(2, &value);
    EXPECT_EQ(value, 1);
    value = 0;
    player->ControlOption(3, &value);
    player->ControlOption(2, &value);
    EXPECT_EQ(value, 0);
    value = 5;
    player->ControlOption(3, &value);
    player->ControlOption(2, &value);
    EXPECT_EQ(value, 1);
    player->Destroy();
}

TEST(PlayerTest, PlayersAreNumberedAndRegisteredWithoutALimit)
{
    std::vector<PlayerPtr> players;
    // Numbers are handed out at creation, without OnCreate. The check for consecutive ids holds
    // only while nothing else in the process creates players.
    for (int i = 0; i < 101; ++i)
        players.emplace_back(CreatePlayer());
    for (size_t i = 1; i < players.size(); ++i)
        EXPECT_EQ(players[i]->GetPlayerId(), players[i - 1]->GetPlayerId() + 1);
    const int32_t last = players.back()->GetPlayerId();
    EXPECT_TRUE(PlayerRegistry::Instance().HasEntry(last));
    SilentSoundSystem sound;
    PlayerRegistry::Instance().SetSoundSystem(last, &sound);
    EXPECT_EQ(PlayerRegistry::Instance().GetSoundSystem(last), &sound);
    // Cleared by hand while the sound system still exists. It is declared after the vector, so at
    // the end of the scope it would go first and leave the registry pointing at a dead object.
    players.clear();
    EXPECT_FALSE(PlayerRegistry::Instance().HasEntry(last));
    EXPECT_EQ(PlayerRegistry::Instance().GetSoundSystem(last), nullptr);
}

TEST(ThreadedPlayerTest, BroadcastsNamingThePlayerReachTheHost)
{
    const auto sharedHost = std::make_shared<RecordingPlayerHost>();
    RecordingPlayerHost& host = *sharedHost;
    PlayerPtr player(CreatePlayer());
    Player* inner = AsPlayer(player);
    player->OnCreate(nullptr, sharedHost);
    const int32_t mine[] = {player->GetPlayerId()};
    // An id 1000 higher belongs to no player here, so 43 must not arrive.
    const int32_t other[] = {player->GetPlayerId() + 1000};
    BroadcastRegistry::Instance().Broadcast(mine, reinterpret_cast<void*>(intptr_t{42}));
    BroadcastRegistry::Instance().Broadcast(other, reinterpret_cast<void*>(intptr_t{43}));
    BroadcastRegistry::Instance().BroadcastSecondary(mine, nullptr);
    // One notice in total shows that neither the other id nor the secondary broadcast got through.
    // The player is never played, so no frame notice can follow and the last entry is the 42.
    EXPECT_EQ(host.CountNotices(1), 1);
    EXPECT_EQ(host.Notices().back(), std::make_pair(1, 42));
    player->Destroy();
    EXPECT_FALSE(BroadcastRegistry::Instance().Contains(inner));
}
} // namespace

TEST(ThreadedPlayerSoundTest, EachPlayerHasASoundSystemOfItsOwnThatLivesAndDiesWithIt)
{
    const auto sharedHost = std::make_shared<RecordingPlayerHost>();
    PlayerPtr first(CreatePlayer());
    PlayerPtr second(CreatePlayer());
    ASSERT_TRUE(first->OnCreate(nullptr, sharedHost));
    ASSERT_TRUE(second->OnCreate(nullptr, sharedHost));
    // The cast gives null if the registered system is of another type, which the assertions below
    // catch before either pointer is used.
    auto* firstSound = dynamic_cast<KitSoundSystem*>(PlayerRegistry::Instance().GetSoundSystem(first->GetPlayerId()));
    auto* secondSound =
        dynamic_cast<KitSoundSystem*>(PlayerRegistry::Instance().GetSoundSystem(second->GetPlayerId()));
    ASSERT_NE(firstSound, nullptr);
    ASSERT_NE(secondSound, nullptr);
    EXPECT_NE(&firstSound->GetSoundSystem(), &secondSound->GetSoundSystem());
    // Counts instances in the whole process, so it needs every earlier player's sound system to be
    // gone.
    EXPECT_EQ(SoundSystem::GetInstanceCount(), 2);
    first->Destroy();
    // The id is still readable after Destroy. From here firstSound must not be dereferenced, while
    // the second player's entry has to keep the same pointer.
    EXPECT_EQ(PlayerRegistry::Instance().GetSoundSystem(first->GetPlayerId()), nullptr);
    EXPECT_EQ(SoundSystem::GetInstanceCount(), 1);
    EXPECT_EQ(PlayerRegistry::Instance().GetSoundSystem(second->GetPlayerId()), secondSound);
    second->Destroy();
    EXPECT_EQ(SoundSystem::GetInstanceCount(), 0);
}
