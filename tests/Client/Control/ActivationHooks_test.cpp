/*
 * Checks how notices of activation start and pause a control's player. A table of step sequences
 * covers the interplay of cooperative mode, the page's pause and an open context menu. Further
 * tests cover notices that arrive before the player exists, and the delivery of window and shell
 * notices to the controls registered on a thread. The player is a recorder that counts the calls
 * it gets, so the tests can tell a repeated order from none at all.
 */
#include "Client/Control/ActivationHooks.h"

#include "Client/Control/WindowMessage.h"
#include "tests/Client/Control/ControlWithRecordingPlayer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using ActivationTest = ControlWithRecordingPlayer;

// What can happen to a running control in a table case. The two menu steps only change what the
// face reports; the others call the control.
enum class Step {
    kActivate,
    kDeactivate,
    kPageSetsPause,
    kPageClearsPause,
    kCooperativeOn,
    kCooperativeOff,
    kMenuOpens,
    kMenuCloses
};

// One row of the table: the steps run in order on a fresh, playing control, and the outcome is
// compared once, after the last step.
struct ActivationCase {
    const char* name;
    std::vector<Step> steps;
    // Whether the player plays at the end, and how often it was told to
    // play and to pause after its start.
    bool playing;
    // Counts orders, not changes of state: a play sent to a player that is already playing counts
    // too, as in the row where activation without cooperation expects 1 play and 0 pauses.
    int32_t plays;
    int32_t pauses;
};

// The row with the page's pause cleared shows the counting: setting the pause gives pause 1,
// clearing it gives play 1, and the deactivation, no longer blocked, gives pause 2, so the row
// ends with false, 1, 2.
const ActivationCase kCases[] = {
    {"cooperative: deactivation pauses", {Step::kDeactivate}, false, 0, 1},
    {"cooperative: activation plays again", {Step::kDeactivate, Step::kActivate}, true, 1, 1},
    {"not cooperative: deactivation changes nothing", {Step::kCooperativeOff, Step::kDeactivate}, true, 0, 0},
    {"not cooperative: activation plays", {Step::kCooperativeOff, Step::kDeactivate, Step::kActivate}, true, 1, 0},
    {"paused by the page: deactivation blocked", {Step::kPageSetsPause, Step::kDeactivate}, false, 0, 1},
    {"paused by the page: activation blocked", {Step::kPageSetsPause, Step::kActivate}, false, 0, 1},
    {"the page's pause cleared: activation counts again",
     {Step::kPageSetsPause, Step::kPageClearsPause, Step::kDeactivate},
     false, 1, 2},
    {"cooperation off while inactive plays at once", {Step::kDeactivate, Step::kCooperativeOff}, true, 1, 1},
    {"cooperation off while inactive, then inactive again",
     {Step::kDeactivate, Step::kCooperativeOff, Step::kDeactivate},
     true, 1, 1},
    {"cooperation on again while inactive changes nothing",
     {Step::kCooperativeOff, Step::kDeactivate, Step::kCooperativeOn},
     true, 0, 0},
    {"cooperation asked for again changes nothing", {Step::kDeactivate, Step::kCooperativeOn}, false, 0, 1},
    // The context menu's keyboard grab looks like a deactivation; a menu of
    // the control's own never deactivates the application.
    {"the context menu open: deactivation changes nothing", {Step::kMenuOpens, Step::kDeactivate}, true, 0, 0},
    {"the context menu closed: deactivation pauses again",
     {Step::kMenuOpens, Step::kDeactivate, Step::kMenuCloses, Step::kDeactivate},
     false, 0, 1},
};

TEST_F(ActivationTest, ActivationPlaysAndPausesByTheCooperativeModeAndThePagesPause)
{
    for (const ActivationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new control, so neither cooperative mode nor the page's pause carries
        // over from the row before.
        control->Close();
        control.reset();
        TuvikClientOptions options;
        // Also points the fixture's player at the newest recorder, which the checks below read.
        options.makePlayer = [this](bool) { return player = new InputRecordingPlayer; };
        control = std::make_unique<TuvikClient>(std::move(options));
        // The face is shared by all the cases, and one row ends with its menu still open.
        face.menuOpen = false;
        control->SetFace(&face);
        Activate();
        ASSERT_TRUE(player->playing);
        // Starting may already have counted as a play. The pauses are not reset, so the expected
        // counts also require that starting does not pause.
        player->plays = 0;
        for (Step step : c.steps) {
            switch (step) {
            case Step::kActivate:
                control->OnActivation(true);
                break;
            case Step::kDeactivate:
                control->OnActivation(false);
                break;
            case Step::kPageSetsPause:
                control->put_pause(1);
                break;
            case Step::kPageClearsPause:
                control->put_pause(0);
                break;
            case Step::kCooperativeOn:
                control->put_cooperativeMode(1);
                break;
            case Step::kCooperativeOff:
                control->put_cooperativeMode(0);
                break;
            case Step::kMenuOpens:
                face.menuOpen = true;
                break;
            case Step::kMenuCloses:
                face.menuOpen = false;
                break;
            }
        }
        // The state alone would not show a superfluous play or pause, so the two counts are
        // compared as well.
        EXPECT_EQ(player->playing, c.playing);
        EXPECT_EQ(player->plays, c.plays);
        EXPECT_EQ(player->pauses, c.pauses);
    }
}

TEST_F(ActivationTest, TheLastNoticeDecidesWhetherANewPlayerStartsPlaying)
{
    // The notice comes before there is a player, so the control has to remember it and apply it
    // when Activate makes one.
    control->OnActivation(false);
    Activate();
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(player->plays, 0);
}

TEST_F(ActivationTest, LeavingCooperationWhileInactiveCountsAsActivation)
{
    control->OnActivation(false);
    // No activation follows the deactivation: leaving cooperative mode has to be enough for the
    // later player to start.
    control->put_cooperativeMode(0);
    Activate();
    EXPECT_TRUE(player->playing);
}

TEST_F(ActivationTest, TheThreadsNoticesReachItsControlsUntilTheyClose)
{
    // Taken as a baseline, so the checks hold even if other threads are already registered.
    const size_t threadsBefore = ActivationHooks::ThreadCount();
    Activate();
    EXPECT_EQ(ActivationHooks::ControlCount(), 1u);
    EXPECT_EQ(ActivationHooks::ThreadCount(), threadsBefore + 1);

    // The second argument is the new state, 0 for deactivated and 1 for activated. The notice is
    // expected to return 0.
    EXPECT_EQ(ActivationHooks::WindowMessageNotice(WindowMessage::kActivateApp, 0), 0);
    EXPECT_FALSE(player->playing);
    // Other messages and the notices of other threads change nothing.
    ActivationHooks::WindowMessageNotice(WindowMessage::kKeyDown, 1);
    // Each thread is joined before the check, so its notice has been dealt with by then. Both
    // would start the player if they reached this thread's control.
    std::thread([] { ActivationHooks::WindowMessageNotice(WindowMessage::kActivateApp, 1); }).join();
    std::thread([] { ActivationHooks::ShellNotice(WindowMessage::kShellWindowActivated); }).join();
    EXPECT_FALSE(player->playing);
    ActivationHooks::WindowMessageNotice(WindowMessage::kActivateApp, 1);
    EXPECT_TRUE(player->playing);

    // The shell's notice reaches only a control with a client site.
    ActivationHooks::WindowMessageNotice(WindowMessage::kActivateApp, 0);
    // The control has no client site yet, so the player stays paused from the notice before.
    ActivationHooks::ShellNotice(WindowMessage::kShellWindowActivated);
    EXPECT_FALSE(player->playing);
    control->SetClientSitePresent(true);
    // With the site present, a different shell code must still be ignored; this separates the test
    // of the code from the test of the site.
    ActivationHooks::ShellNotice(WindowMessage::kShellWindowActivated + 1);
    EXPECT_FALSE(player->playing);
    ActivationHooks::ShellNotice(WindowMessage::kShellWindowActivated);
    EXPECT_TRUE(player->playing);

    // Closing takes the control off the list, and as it was this thread's last one, the thread's
    // entry goes too.
    control->Close();
    EXPECT_EQ(ActivationHooks::ControlCount(), 0u);
    EXPECT_EQ(ActivationHooks::ThreadCount(), threadsBefore);
    // Closed, it hears nothing more.
    const int32_t pauses = player->pauses;
    // The pauses were read after Close, so a pause made by closing itself would not disturb the
    // comparison.
    EXPECT_EQ(ActivationHooks::WindowMessageNotice(WindowMessage::kActivateApp, 0), 0);
    EXPECT_EQ(player->pauses, pauses);
}

// A bare control that records the notices it gets, in order. It reports no client site and no
// window, so the registration can be tested without a player or a real control.
class NoticedControl : public ActivationHooks::Control {
public:
    void OnActivation(bool active) override { notices.push_back(active); }
    bool HasClientSite() const override { return false; }
    void* ActivationWindow() const override { return nullptr; }
    std::vector<bool> notices;
};

// Registers two controls on this thread and removes one of them from another, to show that removal
// does not depend on the calling thread and leaves the neighbour in place.
TEST(ActivationHooksTest, AControlLeavesItsThreadsListFromAnyThread)
{
    const size_t threadsBefore = ActivationHooks::ThreadCount();
    NoticedControl first;
    NoticedControl second;
    // Without a window the registration tells nothing.
    ActivationHooks::Register(first);
    ActivationHooks::Register(second);
    EXPECT_TRUE(first.notices.empty());
    EXPECT_EQ(ActivationHooks::ControlCount(), 2u);
    // Joined at once, so the removal is complete before the count is read.
    std::thread([&] { ActivationHooks::Unregister(first); }).join();
    EXPECT_EQ(ActivationHooks::ControlCount(), 1u);
    // Sent from the registering thread: the control that is left hears exactly one deactivation,
    // and the removed one hears nothing.
    ActivationHooks::WindowMessageNotice(WindowMessage::kActivateApp, 0);
    EXPECT_TRUE(first.notices.empty());
    EXPECT_EQ(second.notices, std::vector<bool>{false});
    ActivationHooks::Unregister(second);
    // Removing a control that is no longer registered must do no harm; the thread count still
    // comes back to its baseline.
    ActivationHooks::Unregister(second);
    EXPECT_EQ(ActivationHooks::ThreadCount(), threadsBefore);
}

} // namespace
