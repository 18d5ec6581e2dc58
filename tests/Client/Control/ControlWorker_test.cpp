/*
 * Runs a control's worker thread from start to end and checks what it decided: launch the
 * installer, load the player, ask the user or look for updates. Boxes plays the user and
 * ControlLifeBed supplies the control with a launcher, settings and counters to inspect. The
 * worker needs the UI thread for its message boxes, so the tests pump that thread while they wait.
 * Preferences and offers must be in place before Activate(), because the worker reads them once it
 * runs.
 */
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"
#include "Client/Support/PreferenceNames.h"
#include "tests/support/ControlLifeBed.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/SignedUpdateServer.h"
#include "tests/support/UiThreadPump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Answers every box with the button and keeps what was asked and on which
// thread.
class Boxes {
public:
    explicit Boxes(int32_t button) : button_(button) {}
    DialogResponder Responder()
    {
        // The responder captures this object, so a Boxes must be declared before the
        // ScopedDialogResponder that uses it and be destroyed after it.
        return [this](const DialogRequest& request) {
            std::lock_guard hold(lock_);
            asked_.push_back(request);
            threads_.push_back(std::this_thread::get_id());
            // Runs with the lock held and after the request was stored, so the action can already
            // find it through Asked().
            if (onShown_)
                onShown_();
            DialogAnswer answer;
            answer.button = button_;
            return answer;
        };
    }
    // Sets the action without taking the lock, so it has to be called before a box can appear.
    void OnShown(std::function<void()> action) { onShown_ = std::move(action); }
    std::vector<DialogRequest> Asked() const
    {
        std::lock_guard hold(lock_);
        return asked_;
    }
    std::vector<std::thread::id> Threads() const
    {
        std::lock_guard hold(lock_);
        return threads_;
    }

private:
    const int32_t button_;
    // Recursive because the onShown_ action runs under the lock and may come back to this object
    // on the same thread.
    mutable std::recursive_mutex lock_;
    std::vector<DialogRequest> asked_;
    std::vector<std::thread::id> threads_;
    std::function<void()> onShown_;
};

// Runs the UI thread until the worker has ended.
bool WorkerEnds(ControlLifeBed& bed)
{
    // Pumping is what lets the worker finish: its boxes are answered on this thread, so simply
    // blocking here would leave it waiting. Returns false if the wait runs out.
    return PumpUntil([&] { return !bed.Control().IsWorkerRunning(); });
}

// Marks the first run as done. Otherwise the control would set up its preferences itself, and
// FirstRunSetsThePreferencesAndNoCheckIsDue shows that no update check follows such a start.
void AfterFirstRun()
{
    ControlLifeBed::SetPreference(kPrefInitialized, 1u);
}

TEST(ControlWorker, TheStartTypeDecidesBetweenThePlayerAndTheInstaller)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> preferences;
        bool launcherStarts;
        // Set even where no box is expected, and then chosen to expose a stray one. The last row
        // has Yes prepared, so an unwanted offer would show up as a launch as well as a box.
        int32_t answer;
        TuvikClient::State state;
        // Counts attempts, so a launcher that fails still makes it 1.
        int32_t launches;
        size_t boxes;
    };
    const Case cases[] = {
        {"forced install launches", {{kPrefForceInstall, "1"}}, true, IDNO, TuvikClient::kStarting, 1, 0},
        {"a failed launch says so once", {{kPrefForceInstall, "1"}}, false, IDOK, TuvikClient::kStarting, 1, 1},
        {"no install wins over forced install", {{kPrefForceNoInstall, "1"}, {kPrefForceInstall, "1"}}, true, IDNO,
         TuvikClient::kLoading, 0, 0},
        {"an offer answered No loads", {}, true, IDNO, TuvikClient::kLoading, 0, 1},
        {"an offer answered Yes launches", {}, true, IDYES, TuvikClient::kStarting, 1, 1},
        {"no automatic update asks nothing", {{kPrefAutomaticallyUpdate, "0"}}, true, IDYES, TuvikClient::kLoading, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes boxes(c.answer);
        ScopedDialogResponder responder(boxes.Responder());
        ControlLifeBed::Settings settings;
        settings.launcherStarts = c.launcherStarts;
        settings.installPermissions = true;
        ControlLifeBed bed(settings);
        // A newer engine is offered than the one installed (none is).
        ControlLifeBed::OfferVersion("2.0.9.0", "Qxengine.so", "2.0.9.0");
        for (const auto& [name, value] : c.preferences)
            ControlLifeBed::SetPreference(name, value);
        bed.Activate();
        ASSERT_TRUE(WorkerEnds(bed));
        // The worker may end with messages still queued for the UI thread. They are run before the
        // counters are read.
        PumpPending();
        EXPECT_EQ(bed.Control().GetControlState(), c.state);
        EXPECT_EQ(bed.LaunchesTried(), c.launches);
        // A player belongs to the loading outcome alone; a control that stays in kStarting for the
        // installer must not make one.
        EXPECT_EQ(bed.PlayersMade(), c.state == TuvikClient::kLoading ? 1 : 0);
        const std::vector<DialogRequest> asked = boxes.Asked();
        ASSERT_EQ(asked.size(), c.boxes);
        // Though the worker raises the question, the box has to be shown on the UI thread, which
        // is the thread running this test.
        for (const std::thread::id thread : boxes.Threads())
            EXPECT_EQ(thread, std::this_thread::get_id());
        if (c.boxes == 0)
            continue;
        // One launch tried with a launcher that refuses is the failure case, and its box is the
        // error. The other boxes in the table are offers.
        if (c.launches == 1 && !c.launcherStarts) {
            EXPECT_EQ(asked[0].text, "Failed to lauch the updater!");
            EXPECT_EQ(asked[0].title, "Error");
            // The mask removes the icon and other style bits, leaving the button set to compare.
            EXPECT_EQ(asked[0].style & MB_BUTTONMASK, MB_OK);
        } else {
            EXPECT_EQ(asked[0].title, "Install Latest Version");
            EXPECT_NE(asked[0].text.find("Tuvik Client version 2.0.9.0 is now availiable."), std::string::npos);
            EXPECT_EQ(asked[0].style & MB_BUTTONMASK, MB_YESNO);
        }
    }
}

TEST(ControlWorker, AnOfferIsAskedOncePerVersion)
{
    Boxes boxes(IDNO);
    ScopedDialogResponder responder(boxes.Responder());
    // One user's root for two controls, one after the other.
    ScopedTuvikRoot root;
    ControlLifeBed::Settings settings;
    settings.installPermissions = true;
    // With a root of its own, each bed would start from empty preferences and the second start
    // would ask again.
    settings.ownRoot = false;
    ControlLifeBed::OfferVersion("2.0.9.0", "Qxengine.so", "2.0.9.0");
    for (int start = 0; start < 2; ++start) {
        ControlLifeBed bed(settings);
        bed.Activate();
        ASSERT_TRUE(WorkerEnds(bed));
        ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
    }
    NarrowString asked;
    // The offered version is itself the name of the preference that remembers the question, which
    // is why another version is asked about anew.
    EXPECT_TRUE(PrefGetString("2.0.9.0", asked));
    EXPECT_STREQ(asked.GetText(), "1");
    EXPECT_EQ(boxes.Asked().size(), 1u);
    // A newer offer is asked about again.
    ControlLifeBed::OfferVersion("2.0.10.0", "Qxengine.so", "2.0.10.0");
    ControlLifeBed bed(settings);
    bed.Activate();
    ASSERT_TRUE(WorkerEnds(bed));
    EXPECT_EQ(boxes.Asked().size(), 2u);
}

TEST(ControlWorker, FirstRunSetsThePreferencesAndNoCheckIsDue)
{
    ScopedCapturingLog log;
    ControlLifeBed bed;
    bed.Activate();
    ASSERT_TRUE(WorkerEnds(bed));
    uint32_t initialized = 0, interval = 0, last = 0;
    EXPECT_TRUE(PrefGetDword(kPrefInitialized, initialized));
    EXPECT_TRUE(PrefGetDword(kPrefUpdateInterval, interval));
    EXPECT_TRUE(PrefGetDword(kPrefLastUpdateCheck, last));
    EXPECT_EQ(initialized, 1u);
    EXPECT_EQ(interval, 7u);
    EXPECT_EQ(last, 20000u);
    EXPECT_EQ(CountLogged(log, "LOGID_CONTROLINITREGISTRY"), 1u);
    // This same start has just stored a last check, so the worker finds none due.
    EXPECT_EQ(CountLogged(log, "LOGID_CONTROLCHECKINGFORUPDATES"), 0u);
}

TEST(ControlWorker, ACheckThatIsDueRunsUnlessUpdatesAreOff)
{
    for (const bool updatesOff : {false, true}) {
        SCOPED_TRACE(updatesOff ? "automatic updates off" : "automatic updates on");
        ScopedCapturingLog log;
        SignedUpdateServer server;
        // The signature file is the first thing the check needs, and the 404 makes it fail there.
        server.Publish("version.txt.sig", LoopbackHttpServer::Body("", 404));
        ControlLifeBed::Settings settings;
        settings.connected = true;
        settings.updateSource = [&server] { return server.Source(); };
        ControlLifeBed bed(settings);
        AfterFirstRun();
        // Overrides the stored last check so that one is due in both rounds. The preference that
        // turns updates off is then the one difference between them.
        ControlLifeBed::SetPreference(kPrefLastUpdateCheckOverride, 1u);
        if (updatesOff)
            ControlLifeBed::SetPreference(kPrefAutomaticallyUpdate, "0");
        bed.Activate();
        ASSERT_TRUE(WorkerEnds(bed));
        ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
        // With updates off the server must not be contacted at all, not merely ignored.
        EXPECT_EQ(server.Http().GetRequests().empty(), updatesOff);
        EXPECT_EQ(CountLogged(log, "LOGID_CONTROLCHECKINGFORUPDATES"), updatesOff ? 0u : 1u);
        EXPECT_EQ(CountLogged(log, "LOGID_CONTROLINTERNETAVAILABLE"), updatesOff ? 0u : 1u);
        // The failed download ends the check without touching the page.
        EXPECT_EQ(CountLogged(log, "LOGID_CONTROLUPDATECHECKFAILED"), updatesOff ? 0u : 1u);
        EXPECT_EQ(bed.Control().GetFatalError(), 0);
    }
}

TEST(ControlWorker, ClosingDuringItsMessageBoxGivesItTheSafeAnswer)
{
    Boxes boxes(IDYES);
    ScopedDialogResponder responder(boxes.Responder());
    ControlLifeBed::Settings settings;
    settings.installPermissions = true;
    ControlLifeBed bed(settings);
    ControlLifeBed::OfferVersion("2.0.9.0", "Qxengine.so", "2.0.9.0");
    ScopedCapturingLog log;
    // The page closes while the box is up (the box's own loop runs the close).
    boxes.OnShown([&] { bed.Control().Close(); });
    bed.Activate();
    // The responder runs on this thread, so by the time the pump sees the request, the close made
    // from inside the box has returned as well.
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Asked().empty(); }));
    EXPECT_EQ(bed.Control().GetControlState(), TuvikClient::kNone);
    EXPECT_FALSE(bed.Control().IsWorkerRunning());
    // The worker ended by itself before the close returned; Yes reached nobody.
    EXPECT_EQ(CountLogged(log, "LOGID_CONTROLTHREADSTOPPING"), 1u);
    // The quote at the end of the search text keeps longer log IDs with the same beginning out of
    // the count.
    EXPECT_EQ(CountLogged(log, "LOGID_CONTROLUSERINSTALLPACKAGE\""), 0u);
    // Gives a launch or a player that was still queued the chance to happen before both are
    // checked to be absent.
    PumpPending();
    EXPECT_EQ(bed.LaunchesTried(), 0);
    EXPECT_EQ(bed.PlayersMade(), 0);
}

TEST(ControlWorker, ClosingDuringAStalledDownloadEndsTheWorker)
{
    SignedUpdateServer server;
    server.Publish("version.txt.sig", LoopbackHttpServer::Stalling(std::string(64, 's'), 8));
    ControlLifeBed::Settings settings;
    settings.connected = true;
    settings.updateSource = [&server] {
        UpdateSource source = server.Source();
        // Only the stop may end this transfer in time.
        source.stallSeconds = 600;
        return source;
    };
    ScopedCapturingLog log;
    ControlLifeBed bed(settings);
    AfterFirstRun();
    ControlLifeBed::SetPreference(kPrefLastUpdateCheckOverride, 1u);
    bed.Activate();
    // Reaching kLoading here shows that the player does not have to wait for the update check.
    ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
    // The close must hit a transfer under way, so the test waits for the request to arrive and
    // then confirms that the worker is still busy.
    ASSERT_TRUE(PumpUntil([&] { return !server.Http().GetRequests().empty(); }));
    ASSERT_TRUE(bed.Control().IsWorkerRunning());
    bed.Control().Close();
    // Close() returns only after the worker has ended; no pumping is needed in between.
    EXPECT_FALSE(bed.Control().IsWorkerRunning());
    EXPECT_EQ(CountLogged(log, "LOGID_CONTROLTHREADSTOPPING"), 1u);
    EXPECT_EQ(CountLogged(log, "LOGID_CONTROLWORKERTHREADNOTSTOPPED"), 0u);
    const std::vector<std::string> calls = bed.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Destroy"), 1);
}

} // namespace
