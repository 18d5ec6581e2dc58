/*
 * Drives a whole control through start-up, state changes, fatal errors and shutdown, and checks
 * what it did from recorded calls, log records and the control's state. A bed supplies the control
 * with a recording player and face, whose calls land in one list, so the order between the two can
 * be compared. Activation and errors from other threads finish only when the UI thread's messages
 * are pumped, so the tests pump until a state or log count is reached before they look. Close and
 * a fatal error raised on the UI thread take effect within the call.
 */
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Control/ControlErrors.h"
#include "tests/support/ControlLifeBed.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TextParameters.h"
#include "tests/support/UiThreadPump.h"

#include "Core/Player/PlayerHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <thread>

namespace {

using Names = std::vector<std::string>;

// The expected face calls spell these codes out in hex, as in "face.SetErrorTexts 80044E25 first",
// so a changed value has to be changed in those strings too.
constexpr HRESULT kFirstError = MakeHResult(0x80044E25u);
constexpr HRESULT kSecondError = MakeHResult(0x80044E26u);

// The calls from the first of the name on.
Names From(const Names& calls, const std::string& first)
{
    // When the name was not recorded, the search ends at the end of the list and the result is
    // empty, so a later comparison or emptiness check fails instead of reading past the list.
    const auto at = std::find(calls.begin(), calls.end(), first);
    return Names(at, calls.end());
}

size_t CountOf(const Names& calls, const std::string& name)
{
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), name));
}

TEST(ControlStartPlayer, ConfiguresThePlayerInItsOrder)
{
    // The expected list holds the player's and the face's calls together, from SetBaseUrl up to
    // the first painting layout, and is compared as a whole: an extra, lost or swapped call fails
    // the case.
    struct Case {
        const char* name;
        std::map<std::u16string, std::u16string> parameters;
        uint32_t scriptDebugger;
        bool pageActive;
        Names expected;
    };
    const Case cases[] = {
        {"no parameters",
         {},
         0,
         true,
         {"SetBaseUrl", "SetClientMode 0", "OnCreate", "SetWindow", "Play", "face.UpdateLayout painting"}},
        {"every parameter, debugging by preference",
         {{u"BorderColor", u"#102030"},
          {u"ScaleMode", u"Exact"},
          {u"PresentationWidth", u"640"},
          {u"PresentationHeight", u"480"},
          {u"SOURCE", u"http://127.0.0.1:9/a.qx"}},
         1,
         true,
         {"SetBaseUrl", "SetBorderColor", "SetScaleMode", "SetPresentationSize", "SetClientMode 32", "OnCreate",
          "SetWindow", "Play", "Load http://127.0.0.1:9/a.qx", "face.UpdateLayout painting"}},
        {"an inactive page pauses",
         {{u"Debug", u"1"}},
         0,
         false,
         {"SetBaseUrl", "SetClientMode 32", "OnCreate", "SetWindow", "Pause", "face.UpdateLayout painting"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlLifeBed bed;
        // The setter is static and so not tied to one bed; each case writes its own value, zero
        // included, before activation. In the second case the 1 leads to client mode 32 without a
        // Debug parameter, which the third case reaches by the parameter with the preference at 0.
        ControlLifeBed::SetPreference(kPrefEnableScriptDebugger, c.scriptDebugger);
        bed.Control().SetPageUrl(u"http://127.0.0.1:9/page.html");
        bed.Control().LoadParameters(TextParameters(c.parameters));
        // Told before the start, so the player's first command already depends on it: Play for an
        // active page, Pause for an inactive one.
        bed.Control().OnActivation(c.pageActive);
        bed.Activate();
        ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
        Names calls = From(bed.Calls(), "SetBaseUrl");
        // StartPlayer's own steps end with its layout; the state change
        // then lays out and paints again.
        const auto layout = std::find(calls.begin(), calls.end(), "face.UpdateLayout painting");
        // Must hold before the erase below, because stepping one past the end of the list would be
        // undefined.
        ASSERT_NE(layout, calls.end());
        calls.erase(layout + 1, calls.end());
        EXPECT_EQ(calls, c.expected);
    }
}

enum class Step { Activate, LoadComplete, FatalError, Close };

// Walks the control through the steps and checks where it ends.
TEST(ControlStates, EachTransitionPaintsAndKeepsOrDestroysThePlayer)
{
    // Here painting tells whether the last recorded layout was a painting one, and destroys counts
    // the player's Destroy calls over the whole walk, so a second Destroy on closing after an
    // error would fail.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        TuvikClient::State state;
        bool painting;
        size_t destroys;
    };
    const Case cases[] = {
        {"activated: loading", {Step::Activate}, TuvikClient::kLoading, true, 0},
        {"loaded: presenting keeps the player", {Step::Activate, Step::LoadComplete}, TuvikClient::kPresenting, false, 0},
        {"error while loading", {Step::Activate, Step::FatalError}, TuvikClient::kError, true, 1},
        {"error while presenting", {Step::Activate, Step::LoadComplete, Step::FatalError}, TuvikClient::kError, true, 1},
        {"closed while loading", {Step::Activate, Step::Close}, TuvikClient::kNone, false, 1},
        {"closed while presenting", {Step::Activate, Step::LoadComplete, Step::Close}, TuvikClient::kNone, false, 1},
        {"closed after an error", {Step::Activate, Step::FatalError, Step::Close}, TuvikClient::kNone, false, 1},
        {"a late load report after an error", {Step::Activate, Step::FatalError, Step::LoadComplete},
         TuvikClient::kError, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlLifeBed bed;
        for (const Step step : c.steps) {
            switch (step) {
            case Step::Activate:
                bed.Activate();
                ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
                break;
            case Step::LoadComplete:
                ASSERT_NE(bed.Host(), nullptr);
                bed.Host()->LoadProgress(3, u"", 1, 1);
                // After a fatal error the same report must change nothing, and waiting for the
                // presenting state would fail the test. The wait is therefore made only while the
                // control is still loading, which lets the last case send its late report.
                if (bed.Control().GetControlState() == TuvikClient::kLoading) {
                    ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kPresenting));
                }
                break;
            case Step::FatalError:
                bed.Control().SetFatalError(kFirstError, 0, u"broken", u"here", 1);
                break;
            case Step::Close:
                bed.Control().Close();
                break;
            }
        }
        // Runs whatever the steps left queued, so a late change of state would show in the checks
        // below.
        PumpPending();
        EXPECT_EQ(bed.Control().GetControlState(), c.state);
        const Names calls = bed.Calls();
        EXPECT_EQ(CountOf(calls, "Destroy"), c.destroys);
        if (c.state != TuvikClient::kNone) {
            // Searched from the back, since each state change lays out again and just the layout
            // of the final state matters. A closed control is left out, because its last calls
            // belong to the teardown.
            const auto lastLayout = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& name) {
                return name.starts_with("face.UpdateLayout");
            });
            ASSERT_NE(lastLayout, calls.rend());
            EXPECT_EQ(*lastLayout == "face.UpdateLayout painting", c.painting);
            EXPECT_EQ(calls.back(), "face.Repaint");
        }
        if (c.state == TuvikClient::kPresenting) {
            EXPECT_EQ(CountOf(calls, "SetViewportRect"), 1u);
        }
        if (c.state == TuvikClient::kError) {
            EXPECT_EQ(CountOf(calls, "face.SetErrorTexts 80044E25 broken"), 1u);
        }
    }
}

TEST(ControlStates, AFatalErrorFromAnotherThreadStopsThePlayerOnTheUiThreadAndTheFirstWins)
{
    ScopedCapturingLog log;
    ControlLifeBed bed;
    bed.Activate();
    ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
    bed.Host()->LoadProgress(3, u"", 1, 1);
    ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kPresenting));

    // Once as the player reports it, once straight to the control.
    std::thread playerThread([&] {
        // Both reports come from one thread, one after the other, so which is first is certain and
        // not a race.
        bed.Host()->SetFatalError(kFirstError, 0, u"first", u"player", 1);
        bed.Control().SetFatalError(kSecondError, 0, u"second", u"player", 2);
    });
    playerThread.join();
    // The thread has ended but this one has not pumped since, so the control must still be
    // presenting: the report alone may not stop the player from the foreign thread.
    EXPECT_EQ(bed.Control().GetControlState(), TuvikClient::kPresenting);
    // Waiting for both records makes sure the second error was handled too; stopping at the error
    // state could end the test before it had a chance to overwrite the first.
    ASSERT_TRUE(PumpUntil([&] { return CountLogged(log, "LOGID_CONTROLSETFATALERROR") == 2; }));

    EXPECT_EQ(bed.Control().GetControlState(), TuvikClient::kError);
    EXPECT_EQ(bed.Control().GetFatalError(), kFirstError);
    const std::vector<RecordingPlayer::Call> calls = bed.CallLog()->Calls();
    const auto destroys = std::count_if(calls.begin(), calls.end(), [&](const RecordingPlayer::Call& call) {
        // Checked for each recorded call and not just Destroy, so a player or face call made on
        // the reporting thread fails under its own name.
        EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.name;
        return call.name == "Destroy";
    });
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(CountOf(bed.Calls(), "face.SetErrorTexts 80044E25 first"), 1u);
    EXPECT_EQ(CountOf(bed.Calls(), "face.SetErrorTexts 80044E26 second"), 0u);
}

TEST(ControlStartUp, FailuresOfItsStepsBecomeTheFatalError)
{
    struct Case {
        const char* name;
        ControlLifeBed::Settings settings;
        HRESULT code;
    };
    // Each setting breaks one step of start-up and leaves the others at their defaults, so the
    // code in the table can be traced to that step.
    ControlLifeBed::Settings noUserInterface;
    noUserInterface.createUserInterface = E_FAIL;
    ControlLifeBed::Settings noExtensions;
    noExtensions.glExtensions = false;
    const Case cases[] = {
        {"the user interface", noUserInterface, MakeHResult(0x80044E21u)},
        {"the OpenGL extensions", noExtensions, MakeHResult(0x80044E3Au)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCapturingLog log;
        ControlLifeBed bed(c.settings);
        bed.Activate();
        PumpPending();
        EXPECT_EQ(bed.Control().GetControlState(), TuvikClient::kError);
        EXPECT_EQ(bed.Control().GetFatalError(), c.code);
        // Both failures come before the worker is started and before a player is made, so there is
        // neither a thread to stop nor a player to destroy.
        EXPECT_FALSE(bed.Control().IsWorkerRunning());
        EXPECT_EQ(CountLogged(log, "LOGID_CONTROLTHREADSTARTING"), 0u);
        EXPECT_EQ(bed.PlayersMade(), 0);
    }
}

TEST(ControlStartUp, RunsOnceAndInItsOrder)
{
    ScopedCapturingLog log;
    ControlLifeBed bed;
    bed.Activate();
    // Repeated activation is tried at two moments: here before the first has been pumped through,
    // and again below after the worker has ended. Neither may make a second player or user
    // interface.
    bed.Activate();
    ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
    ASSERT_TRUE(PumpUntil([&] { return !bed.Control().IsWorkerRunning(); }));
    bed.Activate();
    PumpPending();
    EXPECT_EQ(bed.PlayersMade(), 1);
    EXPECT_EQ(CountOf(bed.Calls(), "face.CreateUserInterface"), 1u);
    EXPECT_EQ(CountOf(bed.Calls(), "face.ShowDriverWarning"), 1u);

    std::vector<std::string> ids;
    for (const ScopedCapturingLog::Entry& entry : log.Entries())
        if (entry.source == "_Win32\\TuvikClient\\TuvikClient" && entry.line >= 3000 && entry.line <= 4106)
            ids.push_back(entry.text.substr(0, entry.text.find('"', 1) + 1));
    // Each id was cut from its record up to and including the second quote, so the quotes belong
    // to the expected text. The list is compared as a prefix, hence the size check before the
    // iterators are moved.
    const std::vector<std::string> startUp = {
        "\"LOGID_CONTROLUSERINTERFACECREATED\"",   "\"LOGID_CONTROLENTEREDSTARTUP\"",
        "\"LOGID_CONTROLOPERATINGSYSTEM\"",        "\"LOGID_CONTROLSYSTEMVERIFIED\"",
        "\"LOGID_CONTROLFRAMEACTIVATIONCREATED\"", "\"LOGID_CONTROLHIDDENMESSAGEWINDOWCREATED\"",
    };
    ASSERT_GE(ids.size(), startUp.size());
    // The worker's first records may come before the start-up's last.
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + startUp.size()), startUp);
    EXPECT_EQ(CountLogged(log, "LOGID_CONTROLWORKERTHREADCREATED"), 1u);
    EXPECT_EQ(CountLogged(log, "LOGID_CONTROLTHREADSTOPPING"), 1u);
}

TEST(ControlShutdown, ANeverActivatedControlOnlyCloses)
{
    ScopedCapturingLog log;
    ControlLifeBed bed;
    bed.Control().Close();
    // Destroying closes once more, which accounts for the second of the two records; with nothing
    // created, neither close reaches the player or the face.
    bed.Destroy();
    EXPECT_TRUE(bed.Calls().empty());
    const std::vector<ScopedCapturingLog::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "\"LOGID_CONTROLCLOSE\"");
    EXPECT_EQ(entries[1].text, "\"LOGID_CONTROLCLOSE\"");
}

TEST(ControlShutdown, TearsDownInItsOrder)
{
    ScopedCapturingLog log;
    ControlLifeBed bed;
    bed.Activate();
    ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
    bed.Control().Close();
    const Names calls = From(bed.Calls(), "Destroy");
    ASSERT_FALSE(calls.empty());
    // The order check below would also pass if this call were missing, since the search would then
    // give the end of the list; the count rules that out.
    EXPECT_EQ(CountOf(calls, "face.DestroyUserInterface"), 1u);
    EXPECT_LT(std::find(calls.begin(), calls.end(), "Destroy"),
              std::find(calls.begin(), calls.end(), "face.DestroyUserInterface"));
    const std::vector<std::string> order = {"LOGID_CONTROLFRAMEACTIVATIONHOOKDESTROYED", "LOGID_CONTROLPLAYERDESTROYED",
                                            "LOGID_CONTROLUIDESTROYED", "LOGID_CONTROLHIDDENWINDOWDESTROYED"};
    // Gathered in log order with repeats kept, so a step that ran twice fails the comparison just
    // as a swapped one does.
    std::vector<std::string> seen;
    for (const ScopedCapturingLog::Entry& entry : log.Entries())
        for (const std::string& id : order)
            if (entry.text.find(id) != std::string::npos)
                seen.push_back(id);
    EXPECT_EQ(seen, order);
    EXPECT_FALSE(bed.Control().IsWorkerRunning());
}

TEST(ControlShutdown, ADialogThePlayersThreadWaitsForIsAnsweredSafeBeforeThePlayerStops)
{
    for (const bool byError : {false, true}) {
        SCOPED_TRACE(byError ? "a fatal error" : "closing");
        ControlLifeBed bed;
        bed.Activate();
        ASSERT_TRUE(bed.PumpUntilState(TuvikClient::kLoading));
        ASSERT_NE(bed.Host(), nullptr);
        std::atomic<int> shown{0};
        // Would answer yes if asked. The false answer expected below can therefore not come from
        // here, and the counter shows that no dialog was put up.
        ScopedDialogResponder responder([&](const DialogRequest&) {
            ++shown;
            return DialogAnswer{IDOK, false, {}};
        });
        // The UI thread is busy elsewhere: the script's confirm is still to come.
        auto answer = std::async(std::launch::async, [&] { return bed.Host()->Confirm(u"Go on?"); });
        // The confirm is still waiting, because this thread does not pump. The async launch policy
        // matters: a deferred call would not have started and would report deferred instead of a
        // timeout.
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
        if (byError)
            bed.Control().SetFatalError(kFirstError, 0, u"", u"", 0);
        else
            bed.Control().Close();
        // Blocks until the waiting thread is released, so a control that stopped its player
        // without answering the dialog first would hang here.
        EXPECT_FALSE(answer.get());
        // Gives a request still in the queue the chance to show itself late; the count must stay
        // at zero even then.
        PumpPending();
        EXPECT_EQ(shown, 0);
    }
}

} // namespace
