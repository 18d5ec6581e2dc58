// Players used as a page with several controls uses them: each player on its
// own host thread with its own control thread, loads on either thread, and
// host calls that reach what the control thread is drawing.
#include "Core/Player/Player.h"
#include "samples/SampleCatalog.h"
#include "tests/support/ExportedPresentation.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
const SampleEntry& AnimatedSample()
{
    for (const SampleEntry& entry : SampleCatalog())
        if (entry.animated)
            return entry;
    return SampleCatalog().front();
}

// Two presentation times inside the animated sample's tracks, an eighth of
// the box's turn apart.
constexpr int32_t kEarlierFrameMs = 500;
constexpr int32_t kLaterFrameMs = 1000;

// Problems found on the host threads, reported on the test's own thread.
class Problems {
public:
    void Add(int32_t player, const std::string& what)
    {
        std::lock_guard hold(lock_);
        list_.push_back("player " + std::to_string(player) + ": " + what);
    }
    std::string All() const
    {
        std::lock_guard hold(lock_);
        std::string all;
        for (const std::string& problem : list_)
            all += problem + "\n";
        return all;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> list_;
};

// One control of the page: every call on its own host thread. Both threads
// keep step through the same phases, whatever fails, so neither waits for
// ever.
void DriveControl(int32_t index, const SampleEntry& entry, std::barrier<>& phase, Problems& problems)
{
    const std::string url = "file://" + SamplePath(entry);
    const WideString wideUrl(url.c_str());
    HeadlessPlayer rig(entry);
    const auto checkFrame = [&](const char* when) {
        const std::string check = CheckSampleFrame(entry, rig.Frames(2));
        if (!check.empty())
            problems.Add(index, std::string(when) + ": " + check);
    };

    // Both control threads parse at once.
    phase.arrive_and_wait();
    const bool loaded = rig.IsReady() && rig.Load(url);
    if (!loaded)
        problems.Add(index, "the first load failed");
    else
        checkFrame("after the load on the control thread");

    // In turn, one loads on its host thread while the other one plays.
    for (int32_t turn = 0; turn < 2; ++turn) {
        const bool loading = turn == index;
        phase.arrive_and_wait();
        if (loaded && loading) {
            // This player's own control thread rests meanwhile (paused, and
            // a waited redraw drains its queue): the activation a load makes
            // on the host's thread is not what this test is about.
            WaitUntil([&] { return rig.player->GetState() != IPlayer::kStatePresenting; });
            rig.player->Redraw(true);
            for (int32_t i = 0; i < 3; ++i) {
                if (rig.player->Load(wideUrl.GetText(), IPlayer::kLoadSynchronous) == 0)
                    problems.Add(index, "a synchronous load answered 0");
                checkFrame("after a synchronous load");
            }
        } else if (loaded) {
            rig.player->Play();
        }
        phase.arrive_and_wait();
        if (loaded && !loading)
            rig.player->Pause();
    }

    // Both play at once; the tracks move the picture. Each frame is drawn at
    // a presentation time set for it, not at whatever time the clock has
    // reached: the tracks end after four seconds, and on a loaded machine
    // the play before this phase may have gone past that.
    phase.arrive_and_wait();
    if (loaded) {
        const int32_t ticks = rig.host.CountNotices(2);
        rig.player->Play();
        // The play resumes the clock: a time set before it took hold would
        // not stay.
        if (!WaitUntil([&] { return rig.host.CountNotices(2) > ticks; }))
            problems.Add(index, "it did not play");
        // The read is served inside a frame drawn after the time was set.
        const auto frameAt = [&](int32_t milliseconds) {
            rig.player->SetPresentationTime(milliseconds);
            return rig.ReadFrame();
        };
        const PixelImage early = frameAt(kEarlierFrameMs);
        const PixelImage later = frameAt(kLaterFrameMs);
        rig.player->Pause();
        for (const PixelImage* frame : {&early, &later}) {
            const std::string check = CheckSampleFrame(entry, *frame);
            if (!check.empty())
                problems.Add(index, "while both play: " + check);
        }
        if (CountChangedPixels(early, later) <= entry.width * entry.height / 100)
            problems.Add(index, "the animation did not move");
    }
    if (!rig.host.FatalErrors().empty())
        problems.Add(index, "a fatal error was reported");
}

TEST(ThreadedPlayersTest, TwoControlsLoadAndDrawAtOnce)
{
    const SampleEntry& entry = AnimatedSample();
    std::barrier phase(2);
    Problems problems;
    std::thread second([&] { DriveControl(1, entry, phase, problems); });
    DriveControl(0, entry, phase, problems);
    second.join();
    EXPECT_EQ(problems.All(), "");
}

// A headless player playing the animated sample.
class PlayingRig : public HeadlessPlayer {
public:
    PlayingRig() : HeadlessPlayer(AnimatedSample()) { playing = IsReady() && Load("file://" + SamplePath(AnimatedSample())); }
    bool playing = false;
};

TEST(ThreadedPlayerCallsTest, PresentationTimeIsReadAndFrozenBetweenFrames)
{
    PlayingRig rig;
    ASSERT_TRUE(rig.playing);
    ASSERT_TRUE(rig.player->Play());
    ASSERT_TRUE(WaitUntil([&] { return rig.host.CountNotices(2) > 2; }));
    // The calls go on while frames run; each waits for the end of a frame.
    const int32_t ticks = rig.host.CountNotices(2);
    int32_t frozen = 1000;
    for (; rig.host.CountNotices(2) < ticks + 10; ++frozen) {
        const int32_t before = rig.player->SetPresentationTime(frozen);
        if (frozen > 1000) {
            ASSERT_EQ(before, frozen - 1);
        }
        // A frozen time holds until the presentation resumes.
        ASSERT_EQ(rig.player->GetPresentationTime(), frozen);
    }

    // Asked on the control thread itself (a host called back from a frame),
    // the time is read there and then, without waiting for a frame.
    struct Asked {
        IPlayer* player;
        std::atomic<int32_t> time{-1};
    } asked{rig.player.get()};
    int32_t listener = 0;
    rig.player->RegisterControllerListener(
        2,
        [](int32_t, RefCounted*, int32_t, void* user) {
            auto* self = static_cast<Asked*>(user);
            if (self->time < 0)
                self->time = self->player->GetPresentationTime();
        },
        &asked, &listener);
    const auto start = std::chrono::steady_clock::now();
    const Rect window{0, 0, AnimatedSample().width, AnimatedSample().height};
    rig.player->SetViewportRect(&window);
    ASSERT_TRUE(WaitUntil([&] { return asked.time >= 0; }));
    EXPECT_EQ(asked.time, frozen - 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(Player::kControlCallWaitMs));
    rig.player->UnregisterControllerListener(listener);
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}

TEST(ThreadedPlayerCallsTest, ReadPixelsWhileTheRenderContextIsReplaced)
{
    PlayingRig rig;
    ASSERT_TRUE(rig.playing);
    ASSERT_TRUE(rig.player->Play());
    const uint8_t keepTheWindow = 0;
    const SampleEntry& entry = AnimatedSample();
    std::vector<uint8_t> bgra(size_t(entry.width) * size_t(entry.height) * 4u);
    // Each replacement makes a new GL context, whose first frame compiles
    // its shaders again: under ThreadSanitizer on a busy machine that takes
    // seconds, so the replacements are few and each one is raced by reads.
    constexpr int32_t kContextReplacements = 8;
    int32_t refused = 0;
    for (int32_t i = 0; i < kContextReplacements; ++i) {
        rig.player->SetRenderFlag(&keepTheWindow);
        const int32_t frames = rig.host.CountNotices(2);
        for (int32_t read = 0; read < 3; ++read) {
            try {
                rig.player->ReadPixels(bgra.data(), 0, 0, entry.width, entry.height);
            } catch (const CQVExceptionClass&) {
                // Between the old context and the new one there is none.
                ++refused;
            }
        }
        // The second frame from here has replaced the context: one
        // replacement at a time, however slowly the machine makes them
        // (queued all at once they would hold up the step below for as
        // long as they all take).
        ASSERT_TRUE(WaitUntil([&] { return rig.host.CountNotices(2) > frames + 1; }));
    }
    rig.player->Pause();
    EXPECT_EQ(CheckSampleFrame(entry, rig.Frames(2)), "");
    EXPECT_LE(refused, kContextReplacements * 3);
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}

TEST(ThreadedPlayerCallsTest, ASynchronousLoadWhilePlayingSwitchesBetweenFrames)
{
    PlayingRig rig;
    ASSERT_TRUE(rig.playing);
    ASSERT_TRUE(rig.player->Play());
    ASSERT_TRUE(WaitUntil([&] { return rig.host.CountNotices(2) > 2; }));
    const std::string url = "file://" + SamplePath(AnimatedSample());
    const WideString wideUrl(url.c_str());
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t ticks = rig.host.CountNotices(2);
        ASSERT_NE(rig.player->Load(wideUrl.GetText(), IPlayer::kLoadSynchronous), 0);
        // The new presentation is the one the frames go on drawing.
        ASSERT_TRUE(WaitUntil([&] { return rig.host.CountNotices(2) > ticks + 2; }));
    }
    rig.player->Pause();
    EXPECT_EQ(CheckSampleFrame(AnimatedSample(), rig.Frames(2)), "");
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}

TEST(ThreadedPlayerCallsTest, TheBaseUrlChangesWhileLoadsReadIt)
{
    TempDirectory directory;
    const std::vector<uint8_t> bytes = ExportedPresentationBytes();
    directory.WriteFile("show.qx", std::string(bytes.begin(), bytes.end()));
    PlayerOptions options;
    options.renderContextFactory = [](int32_t) { return std::make_unique<RecordingRenderContext>(); };
    CreatedPlayer rig(std::move(options));
    ASSERT_TRUE(rig.Create());
    // In client mode a load names its presentation after the base URL.
    rig.player->SetClientMode(Player::kClientModeClient);
    const WideString page = directory.FileUrl("index.html");
    const WideString otherPage = directory.FileUrl("other.html");
    int32_t last = 0;
    for (int32_t i = 0; i < 20; ++i) {
        rig.player->SetBaseUrl(page.GetText());
        last = rig.player->Load(u"show.qx", 0);
        ASSERT_NE(last, 0);
        for (int32_t change = 0; change < 50; ++change)
            rig.player->SetBaseUrl((change % 2 ? page : otherPage).GetText());
    }
    EXPECT_TRUE(WaitUntil([&] {
        const auto notices = rig.host.Notices();
        return !notices.empty() && notices.back() == std::make_pair(3, last);
    }));
    rig.player->SetClientMode(0);
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}
} // namespace
