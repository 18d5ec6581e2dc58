/*
 * Drives a player through its commands and judges them by the frames a recording render context
 * logs, the notices a recording host keeps and the rectangles a viewport listener collects. The
 * rig creates the player with a window, loads a presentation on the test's thread and steps the
 * tick that activates it. Commands are carried out on the control thread, so the tests wait for a
 * synchronous redraw or for a tick's notice before they read the logs. That settling redraw draws
 * a frame of its own, which the expected counts include.
 */
#include "Core/Player/Player.h"
#include "Core/Player/ViewportLayout.h"
#include "Core/Presentation/IViewportListener.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/ExportedPresentation.h"
#include "tests/support/FrameRecordingRenderContext.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/RecordingPlayerHost.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

namespace {
// Square, while the presentation sizes tested are wider than high, so the centring shows in the
// expected viewports.
const Rect kWindow{0, 0, 400, 400};

// Keeps every window rectangle the player tells its viewport listeners.
class WindowRects : public IViewportListener {
public:
    void OnViewportChanged(Rect rect) override
    {
        std::lock_guard hold(lock_);
        rects_.push_back(rect);
    }
    std::vector<Rect> Get() const
    {
        std::lock_guard hold(lock_);
        return rects_;
    }

private:
    // Guards the rectangles, which the control thread may add to while the test reads them. It is
    // mutable so that the const Get can lock it.
    mutable std::mutex lock_;
    std::vector<Rect> rects_;
};

// The factory holds the log by reference, so the log has to outlive the player. A context made
// later adds to the same log, which lets a test count how many were made.
PlayerOptions RecordingInto(FrameRecordingRenderContext::Log& contexts)
{
    PlayerOptions options;
    options.renderContextFactory = [&contexts](int32_t) {
        return std::make_unique<FrameRecordingRenderContext>(contexts);
    };
    return options;
}

// A created player with its window and a recording render context.
class PlayerRig : public CreatedPlayer {
public:
    // Create and SetWindow run in the body because they need the log and the window, which are
    // members and so are constructed after the base class.
    PlayerRig() : CreatedPlayer(RecordingInto(contexts)) { created = Create() && player->SetWindow(&window, &kWindow); }
    ~PlayerRig() override
    {
        player->SetClientMode(0);
        // The listener is a member and is gone before the base destructor runs, so the player has
        // to drop its pointer here. The call is also made when LoadAndDraw never added the
        // listener, as in the sizing test.
        AsPlayer(player)->ViewportListeners().Remove(&windowRects);
        // The control thread draws into `contexts` until the player goes.
        Destroy();
    }

    // The exported presentation, loaded on the test's thread.
    int32_t LoadExported()
    {
        MemoryInput input(ExportedPresentationBytes());
        return player->LoadStream(&input.stream, u"memory:show.qx", IPlayer::kLoadSynchronous);
    }
    // One tick; the first after a load activates the presentation.
    bool StepOnce()
    {
        // Counted before the step, so a notice that arrives before the wait begins still counts as
        // new.
        const int32_t ticks = host.CountNotices(2);
        return player->Step() && WaitUntil([&] { return host.CountNotices(2) > ticks; });
    }
    // Loads and draws the first frame, then listens to window rectangles.
    bool LoadAndDraw()
    {
        if (LoadExported() == 0 || !StepOnce() || !AsPlayer(player)->GetRenderMode())
            return false;
        // Added after the first frame, so the rectangle of the activation is not recorded and the
        // list starts empty for the test.
        AsPlayer(player)->ViewportListeners().Add(&windowRects);
        return true;
    }
    // Returns once the control thread has handled everything posted before.
    bool Settle() { return player->Redraw(true); }

    // The player is given it before it exists and asks for a render
    // context only in Create.
    FrameRecordingRenderContext::Log contexts;
    WindowRects windowRects;
    int window = 0;
    bool created = false;
};

TEST(ThreadedPlayerCommandsTest, AnActivatedPresentationIsSizedAndDrawnFromTheFirstTick)
{
    struct Case {
        const char* what;
        bool setView;
        int32_t scaleMode;
        Rect size;
        // Left, top, right and bottom within the 400 x 400 window. Keeping the aspect, 800 x 400
        // shrinks by half to 400 x 200, which leaves 100 above and below. At exact size 800 x 600
        // stays as it is and is centred: (400 - 800) / 2 is -200 and (400 - 600) / 2 is -100, so
        // it runs to 600 and 500.
        Rect viewport;
    };
    // The exported presentation is 800 x 600 in scale mode 2 (exact).
    const Case cases[] = {
        {"the player's own settings", true, kScaleKeepAspect, {0, 0, 800, 400}, {0, 100, 400, 300}},
        {"the presentation's settings", false, 2, {0, 0, 800, 600}, {-200, -100, 600, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        ASSERT_TRUE(rig.created);
        if (c.setView) {
            rig.player->SetScaleMode(c.scaleMode);
            rig.player->SetPresentationSize(&c.size);
        }
        const int32_t id = rig.LoadExported();
        ASSERT_NE(id, 0);
        // The load is synchronous, so the notice of type 3 with the new id is there once
        // LoadStream returns and needs no wait.
        ASSERT_EQ(rig.host.CountNotices(3), 1);
        EXPECT_EQ(rig.host.Notices().back(), std::make_pair(3, id));

        // Until a tick applies the activation, a redraw draws nothing.
        ASSERT_TRUE(rig.Settle());
        EXPECT_EQ(rig.contexts.rendered, 0);
        ASSERT_TRUE(rig.StepOnce());
        EXPECT_EQ(rig.contexts.rendered, 1);
        EXPECT_GT(rig.contexts.renderItems, 0) << "the tick walked the tree";
        ASSERT_TRUE(rig.Settle());
        EXPECT_EQ(rig.contexts.rendered, 2);

        const auto frame = FrameRecordingRenderContext::LastFrame(rig.contexts);
        EXPECT_EQ(frame.viewport, c.viewport);
        EXPECT_EQ(AsPlayer(rig.player)->GetViewport(), c.viewport);
        EXPECT_EQ(frame.scaleMode, c.scaleMode);
        EXPECT_EQ(frame.windowWidth, 400);
        EXPECT_EQ(frame.windowHeight, 400);
        EXPECT_EQ(frame.presentationWidth, c.size.Width());
        EXPECT_EQ(frame.presentationHeight, c.size.Height());
        // The border colour 0x00336699: red 0x99, green 0x66, blue 0x33.
        EXPECT_FLOAT_EQ(frame.background[0], 0x99 / 255.0f);
        EXPECT_FLOAT_EQ(frame.background[1], 0x66 / 255.0f);
        EXPECT_FLOAT_EQ(frame.background[2], 0x33 / 255.0f);
        EXPECT_TRUE(rig.host.FatalErrors().empty());
    }
}

TEST(ThreadedPlayerCommandsTest, RedrawsAndResizesOfOneFrameMergeUnlessInClientMode)
{
    const Rect first{0, 0, 200, 100};
    const Rect second{0, 0, 300, 150};
    struct Case {
        const char* what;
        int32_t clientMode;
        int32_t draws;
        std::vector<Rect> rectsSeen;
    };
    // Merged: the one redraw runs before the resize, so the window rectangle
    // reaches the listeners with the settling redraw only. In client mode
    // each redraw sizes the frame with the resize before it.
    const Case cases[] = {
        {"merged", 0, 1 + 1, {second}},
        {"client mode runs each at once", 0x40, 2 + 1, {first, second}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRig rig;
        ASSERT_TRUE(rig.LoadAndDraw());
        rig.player->SetClientMode(c.clientMode);
        // The activation has drawn already, so the test counts from here.
        const int32_t drawn = rig.contexts.rendered;
        {
            // Holds the control thread at the command below, so that both resizes and both redraws
            // are queued before one of them runs. Without it the thread could handle the first
            // pair before the second is posted, and the counts would depend on timing. The end of
            // the block lets the thread go on.
            ControlThreadGate gate(*rig.player);
            ASSERT_TRUE(rig.player->internalCommand(u"hold", u""));
            ASSERT_TRUE(gate.WaitUntilHeld());
            rig.player->SetViewportRect(&first);
            EXPECT_TRUE(rig.player->Redraw(false));
            rig.player->SetViewportRect(&second);
            EXPECT_TRUE(rig.player->Redraw(false));
        }
        ASSERT_TRUE(rig.Settle());
        EXPECT_EQ(rig.contexts.rendered - drawn, c.draws);
        // In the merged case the first resize is replaced before it runs, so its 200 x 100 never
        // reaches a listener.
        EXPECT_EQ(rig.windowRects.Get(), c.rectsSeen);
        EXPECT_EQ(AsPlayer(rig.player)->GetWindowRect(), second);
    }
}

TEST(ThreadedPlayerCommandsTest, PauseRedrawsAndTheErrorCommandIsDropped)
{
    PlayerRig rig;
    ASSERT_TRUE(rig.LoadAndDraw());
    const int32_t drawn = rig.contexts.rendered;
    EXPECT_FALSE(rig.player->Pause()) << "was not playing";
    EXPECT_TRUE(rig.player->PostError(nullptr));
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.contexts.rendered - drawn, 2) << "the pause's redraw and the settling one";
    // The settling redraw came back after everything posted before it, so the error command has
    // been handled by now and has left no trace.
    EXPECT_TRUE(rig.host.FatalErrors().empty());
    EXPECT_NE(rig.player->GetState(), IPlayer::kStateFailed);
    EXPECT_TRUE(AsPlayer(rig.player)->GetRenderMode());
}

TEST(ThreadedPlayerCommandsTest, AFrameThatFailsLeavesNoItemsToTheNext)
{
    PlayerRig rig;
    ASSERT_TRUE(rig.LoadAndDraw());
    ASSERT_TRUE(rig.StepOnce());
    // The item count of a good frame, against which the frame after a failed one is measured.
    const int32_t perFrame = rig.contexts.itemsOfLastPass;
    ASSERT_GT(perFrame, 0);
    const struct {
        const char* what;
        std::function<bool()> frame;
    } frames[] = {
        {"a tick", [&] { return rig.StepOnce(); }},
        {"a redraw", [&] { return rig.Settle(); }},
    };
    for (const auto& failed : frames) {
        SCOPED_TRACE(failed.what);
        // Makes the next pass fail. The tick or redraw still answers true, so the counter falling
        // to zero is what shows that the failure took place.
        rig.contexts.failingPasses = 1;
        ASSERT_TRUE(failed.frame());
        ASSERT_EQ(rig.contexts.failingPasses, 0) << "the pass failed";
        ASSERT_TRUE(rig.StepOnce());
        // Items left behind by the failed pass would be drawn along with the new ones and make
        // this count larger.
        EXPECT_EQ(rig.contexts.itemsOfLastPass, perFrame) << "only the new frame's items are drawn";
    }
}

TEST(ThreadedPlayerCommandsTest, AnEmptyWindowDrawsNoFrameSizingAndStillNotifies)
{
    PlayerRig rig;
    ASSERT_TRUE(rig.LoadAndDraw());
    const Rect empty{};
    EXPECT_FALSE(rig.player->SetViewportRect(&empty)) << "always false";
    ASSERT_TRUE(rig.StepOnce()) << "the tick runs the deferred resize and notifies";
    EXPECT_TRUE(AsPlayer(rig.player)->GetWindowRect().IsEmpty());
    // The first tick put the empty rectangle in place; this one runs with it from the start and
    // still has to send its notice.
    ASSERT_TRUE(rig.StepOnce());
    EXPECT_TRUE(rig.windowRects.Get().empty()) << "no frame was sized";
}

TEST(ThreadedPlayerCommandsTest, TheRenderOptionRemakesTheContextAndTakesItsSize)
{
    PlayerRig rig;
    ASSERT_TRUE(rig.LoadAndDraw());
    const uint8_t on = 1;
    const uint8_t off = 0;
    rig.player->SetRenderFlag(&on);
    ASSERT_TRUE(rig.Settle());
    // The first context came with the player's creation, so turning the option on makes the second
    // and turning it off below makes the third.
    EXPECT_EQ(rig.contexts.made, 2);
    EXPECT_EQ(rig.contexts.opened, 2);
    // This context answers no size of its own, so the window is empty.
    EXPECT_TRUE(AsPlayer(rig.player)->GetWindowRect().IsEmpty());

    rig.player->SetRenderFlag(&off);
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.contexts.made, 3);
    EXPECT_EQ(AsPlayer(rig.player)->GetWindowRect(), kWindow) << "the saved window comes back";
}

TEST(ThreadedPlayerCommandsTest, RestartResetsTheActivePresentationAndRedraws)
{
    PlayerRig rig;
    ASSERT_TRUE(rig.LoadAndDraw());
    const int32_t drawn = rig.contexts.rendered;
    EXPECT_TRUE(rig.player->Restart());
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.contexts.rendered - drawn, 2) << "the restart's redraw and the settling one";
    EXPECT_TRUE(rig.host.FatalErrors().empty());
}
} // namespace
