#include "Client/Control/ControlPlayerHost.h"
#include "Common/Code/Utf8.h"
#include "Client/Control/ProgressMessage.h"
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"
#include "tests/support/IdlePlayer.h"
#include "tests/support/RecordingControlPage.h"
#include "tests/support/UiThreadPump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <sstream>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

// The control's side: what reached it, and on which thread.
class RecordingControl : public IControlHostTarget {
public:
    // Turns each message into one line of text, so a test can compare content and order in a
    // single step.
    void OnProgressMessage(int32_t state, int32_t done, int32_t total) override
    {
        Record("progress " + std::to_string(state) + " " + std::to_string(done) + "/" + std::to_string(total));
    }
    void OnLoadFailedMessage(HRESULT code, const std::u16string& url, const std::u16string& cause) override
    {
        Record("load failed " + std::to_string(code) + " " + Utf16ToUtf8Lossy(url) + ": " + Utf16ToUtf8Lossy(cause));
    }
    void OnExternalCommandMessage(const std::u16string& command, const std::u16string& parameter) override
    {
        // The brackets make empty strings visible: an empty command with an empty parameter reads
        // "external [] []". Narrowing by unit suffices for the ASCII commands used here.
        Record("external [" + std::string(command.begin(), command.end()) + "] [" +
               std::string(parameter.begin(), parameter.end()) + "]");
    }
    // Records only the code and the line number, so the tests say nothing about the texts of a
    // fatal error.
    void OnFatalErrorMessage(HRESULT code, int32_t, const std::u16string&, const std::u16string&, int32_t line) override
    {
        Record("fatal " + std::to_string(code) + " " + std::to_string(line));
    }

    Lines lines;
    // Grows together with lines, one entry for each message. Neither vector is locked, so a test
    // must not read them while another thread could still deliver.
    std::vector<std::thread::id> threads;

private:
    void Record(std::string line)
    {
        lines.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
};

// Holds what a host refers to: the control, the queue and the list of URLs opened on the desktop.
// They are members, so they outlive the hosts that the test bodies keep as locals.
class ControlPlayerHostTest : public ::testing::Test {
protected:
    ControlPlayerHostTest() { ui.Open(); }

    // The host is built directly in the caller's variable, so it needs no move. Its callback for
    // opening a URL records the address in the fixture and reports success.
    ControlPlayerHost MakeHost(bool scriptErrorBoxes = true)
    {
        return ControlPlayerHost(control, sharedUi, [this](const std::u16string& url) {
            desktop.push_back(std::string(url.begin(), url.end()));
            return true;
        }, scriptErrorBoxes);
    }

    RecordingControl control;
    const std::shared_ptr<UiThreadQueue> sharedUi = std::make_shared<UiThreadQueue>();
    // Must come after sharedUi, since members are initialised in the order of their declaration
    // and this one dereferences the pointer.
    UiThreadQueue& ui = *sharedUi;
    Lines desktop;
};

// Answers the control's dialogs as a user would and keeps a line for each,
// with the thread it was shown on.
struct UserAnswers {
    // Tests fill this struct by position, as in {IDOK, "", IDCANCEL}. A new or moved field changes
    // the meaning of those lists.
    int32_t confirm = IDOK;
    std::string prompt;
    int32_t scriptError = IDRETRY;
};

class DialogUser {
public:
    DialogUser() : DialogUser(UserAnswers{}) {}
    // The callback keeps a pointer to this object, so the object must not be moved or copied while
    // the responder is in place.
    explicit DialogUser(UserAnswers answers)
        : answers_(std::move(answers)), responder_([this](const DialogRequest& request) { return Answer(request); })
    {
    }

    Lines lines;
    std::vector<std::thread::id> threads;

private:
    DialogAnswer Answer(const DialogRequest& request)
    {
        // The line reads name, title, style, text and, only if there is one, the initial text. A
        // confirm gives "confirm [Tuvik Script Confirm] 33: sure?" and a prompt ends in "
        // [guest]".
        lines.push_back(request.name + " [" + request.title + "] " + std::to_string(request.style) + ": " +
                        request.text + (request.initialText.empty() ? "" : " [" + request.initialText + "]"));
        threads.push_back(std::this_thread::get_id());
        // The request's name picks the answer. Anything unnamed here, such as an alert, is
        // answered with IDOK.
        if (request.name == "confirm")
            return DialogAnswer{answers_.confirm, false, {}};
        if (request.name == "prompt")
            return DialogAnswer{IDOK, false, answers_.prompt};
        if (request.name == "script error")
            return DialogAnswer{answers_.scriptError, false, {}};
        return DialogAnswer{IDOK, false, {}};
    }

    const UserAnswers answers_;
    // Declared last so that it is built after the lists and answers its callback uses, and removed
    // before they are destroyed.
    ScopedDialogResponder responder_;
};

TEST_F(ControlPlayerHostTest, ScriptDialogsAreTheControlsOwnWithItsTitles)
{
    DialogUser user({IDOK, "a very long answer"});
    auto page = std::make_shared<RecordingControlPage>();
    ControlPlayerHost host = MakeHost();
    host.SetPage(page);
    host.Alert(u"careful");
    EXPECT_TRUE(host.Confirm(u"sure?"));
    // Filled with no terminator, so the comparison below depends on Prompt writing one. Of "a very
    // long answer", six characters and the zero fit into seven units, which leaves "a very".
    char16_t answer[7] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    host.Prompt(u"name?", u"guest", 7, answer);
    EXPECT_EQ(std::u16string(answer), u"a very");
    // The percent signs must come through untouched, which shows that the text is not used as a
    // format.
    host.DebugOutput(u"hello %s%n");
    host.Beep();
    EXPECT_EQ(user.lines, (Lines{"alert [Tuvik Script Alert] 48: careful", "confirm [Tuvik Script Confirm] 33: sure?",
                                 "prompt [Prompt] 0: name? [guest]"}));
    // The page keeps the output and the beep.
    EXPECT_EQ(page->Lines(), (Lines{"output: hello %s%n", "beep"}));
}

TEST_F(ControlPlayerHostTest, ADialogAskedOnTheControlThreadIsShownOnTheUiThread)
{
    DialogUser user({IDCANCEL, "from the ui"});
    ControlPlayerHost host = MakeHost();
    // Only this flag is read while the thread runs. The plain variables are read after the join,
    // which makes the thread's writes visible.
    std::atomic<bool> done{false};
    bool confirmed = true;
    char16_t answer[32] = {};
    std::thread controlThread([&] {
        host.Alert(u"first");
        confirmed = host.Confirm(u"second");
        host.Prompt(u"third", u"", 32, answer);
        done = true;
    });
    // Each of the three calls blocks its thread until the queue has run, so this thread has to
    // keep running it. A single pass could miss the dialogs that are asked for later.
    ASSERT_TRUE(PumpUntil([&] {
        ui.RunPending();
        return done.load();
    }));
    controlThread.join();
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(std::u16string(answer), u"from the ui");
    // All three dialogs must appear on this thread, although none was asked for here.
    ASSERT_EQ(user.threads.size(), 3u);
    for (std::thread::id thread : user.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(ControlPlayerHostTest, RefusingTheDialogsFreesAWaitingControlThreadAndDropsTheDialog)
{
    DialogUser user;
    ControlPlayerHost host = MakeHost();
    std::atomic<bool> done{false};
    bool confirmed = true;
    // Already holds a terminated text, so a refused Prompt can be seen to leave the caller's
    // buffer alone.
    char16_t answer[8] = {u'k', u'e', u'p', 0};
    std::thread controlThread([&] {
        confirmed = host.Confirm(u"still there?");
        host.Prompt(u"name?", u"", 8, answer);
        done = true;
    });
    // The UI thread is busy elsewhere: nothing runs its queue until the
    // control shuts down and lets the waiting script go on; its next dialog
    // is refused at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Nobody runs the queue, so this call is what lets the thread finish. If the thread had not
    // reached Confirm yet, it would be refused on arrival, and the results would be the same.
    host.RefuseDialogs();
    controlThread.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(std::u16string(answer), u"kep");
    // The refused Confirm may still have left an entry in the queue. Running it now must not show
    // a box for which nobody waits any more.
    ui.RunPending();
    EXPECT_TRUE(user.lines.empty());
    // Started again, the dialogs are shown again.
    host.AcceptDialogs();
    // Called on the UI thread itself, so the dialog is shown directly and no pumping is needed.
    EXPECT_TRUE(host.Confirm(u"back?"));
    EXPECT_EQ(user.lines.size(), 1u);
}

TEST_F(ControlPlayerHostTest, WithTheUiThreadsQueueClosedDialogsAreCancelledAtOnce)
{
    DialogUser user;
    ControlPlayerHost host = MakeHost();
    // Closed before the thread starts, so neither call can be waiting for a queue that will not
    // run. The variable below begins as true to prove that Confirm really answered false.
    ui.Close();
    bool confirmed = true;
    std::thread controlThread([&] {
        host.Alert(u"nobody hears this");
        confirmed = host.Confirm(u"sure?");
    });
    controlThread.join();
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(user.lines.empty());
}

TEST_F(ControlPlayerHostTest, APromptAnswerIsCutToTheLimitAndToTheBuffer)
{
    // The answer of 400 characters fits the buffer of 1000, so what shortens it is the limit and
    // not the buffer.
    DialogUser user({IDOK, std::string(400, 'z')});
    ControlPlayerHost host = MakeHost();
    std::u16string buffer(1000, u'-');
    host.Prompt(u"?", u"", static_cast<int32_t>(buffer.size()), buffer.data());
    EXPECT_EQ(std::u16string(buffer.c_str()).size(), ControlPlayerHost::kPromptAnswerLimit);
    // A buffer of one unit has room for the terminator alone, so the answer is lost but the result
    // is still a valid empty string.
    char16_t small[1] = {u'-'};
    host.Prompt(u"?", u"", 1, small);
    EXPECT_EQ(small[0], u'\0');
}

// The page hears every error, whatever the user answered its box.
TEST_F(ControlPlayerHostTest, CancelInAScriptErrorBoxEndsTheBoxesForGoodAndRetryKeepsThemThePageHearsEachError)
{
    // After Cancel the second error shows no box, so one is counted. After Retry both are shown.
    const struct {
        int32_t answer;
        bool boxesAfter;
        size_t shown;
    } cases[] = {{IDCANCEL, false, 1}, {IDRETRY, true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        DialogUser user({IDOK, "", c.answer});
        auto page = std::make_shared<RecordingControlPage>();
        ControlPlayerHost host = MakeHost();
        host.SetPage(page);
        // Two errors in a row are needed: the answer to the first box decides whether the second
        // appears. The page must get a line for both in either case.
        host.ScriptError(3, 0, u"Invalid Argument", u"Greeting", 0, 12);
        host.ScriptError(3, 0, u"again", u"Greeting", 0, 13);
        EXPECT_EQ(host.ScriptErrorBoxesOn(), c.boxesAfter);
        EXPECT_EQ(page->Lines(),
                  (Lines{"script error: Greeting(12): Invalid Argument", "script error: Greeting(13): again"}));
        ASSERT_EQ(user.lines.size(), c.shown);
        EXPECT_EQ(user.lines[0], "script error [Tuvik Script Error] 21: Script Error: Greeting(12)\r\n\r\nInvalid "
                                 "Argument\r\nPress Retry to continue or Cancel to supress additional error "
                                 "messages.");
    }
}

TEST_F(ControlPlayerHostTest, ScriptErrorBoxesStayAwayWhenSwitchedOff)
{
    DialogUser user;
    auto page = std::make_shared<RecordingControlPage>();
    ControlPlayerHost host = MakeHost(false);
    host.SetPage(page);
    host.ScriptError(3, 0, u"Invalid Argument", u"Greeting", 0, 12);
    EXPECT_TRUE(user.lines.empty());
    // With the boxes switched off from the start the page is not told either. This differs from
    // boxes ended by Cancel, after which the page goes on hearing of errors.
    EXPECT_TRUE(page->Lines().empty());
}

TEST_F(ControlPlayerHostTest, OpenUrlReachesOnlyWebPagesThroughThePageOrTheDesktop)
{
    // The field pageNavigates is the page's answer to the request to navigate. When it is false, a
    // web URL goes on to the desktop as a second try.
    struct Case {
        const char16_t* url;
        bool pageNavigates;
        Lines pageLines;
        Lines desktopUrls;
    };
    const Case cases[] = {
        {u"https://example.test/a", true, {"navigate: https://example.test/a 2 _blank p h"}, {}},
        {u"http://example.test/b", false, {"navigate: http://example.test/b 2 _blank p h"}, {"http://example.test/b"}},
        {u"javascript:alert(document.cookie)", true, {}, {}},
        {u"file:///etc/passwd", false, {}, {}},
        {u"vbscript:x", false, {}, {}},
        {u"/usr/bin/xterm", false, {}, {}},
        {u"mailto:a@example.test", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string_view(c.url).size());
        // The list belongs to the fixture and not to the host, so URLs from the case before would
        // otherwise still be in it.
        desktop.clear();
        auto page = std::make_shared<RecordingControlPage>(RecordingControlPage::Answers{c.pageNavigates});
        ControlPlayerHost host = MakeHost();
        host.SetPage(page);
        // The result is true even for a URL that is refused and reaches neither the page nor the
        // desktop. A caller cannot learn from it whether anything was opened.
        EXPECT_TRUE(host.OpenUrl(c.url, 2, u"_blank", u"p", u"h"));
        EXPECT_EQ(page->Lines(), c.pageLines);
        EXPECT_EQ(desktop, c.desktopUrls);
    }
}

TEST_F(ControlPlayerHostTest, ProgressCommandsAndErrorsReachTheControlOnlyOnTheUiThread)
{
    ControlPlayerHost host = MakeHost();
    // These calls only post and do not wait: the thread is joined before the queue has run even
    // once, which would hang if one of them blocked as a dialog does.
    std::thread controlThread([&] {
        host.LoadProgress(2, u"", 50, 100);
        host.ExternalCommand(u"", u"");
        host.ExternalCommand(u"play", u"intro");
        host.LoadFailed(-5, u"file:///a.qx", u"cut short");
        host.LoadProgress(4, u"", -5, -5);
        host.SetFatalError(MakeHResult(0x80042905u), 0, u"stopped", u"Core\\Controller", 12);
    });
    controlThread.join();
    EXPECT_TRUE(control.lines.empty());
    ui.RunPending();
    // The messages arrive in the order in which they were sent. Empty commands and negative
    // progress values are passed on as they are, not filtered out.
    EXPECT_EQ(control.lines, (Lines{"progress 2 50/100", "external [] []", "external [play] [intro]",
                                    "load failed -5 file:///a.qx: cut short", "progress 4 -5/-5",
                                    "fatal " + std::to_string(MakeHResult(0x80042905u)) + " 12"}));
    for (std::thread::id thread : control.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(ControlPlayerHostTest, AClosedQueueLosesWhatIsPosted)
{
    ControlPlayerHost host = MakeHost();
    // Posted while the queue is still open, yet it is lost too: closing drops what is waiting as
    // well as what comes later.
    host.LoadProgress(2, u"", 1, 2);
    ui.Close();
    host.ExternalCommand(u"lost", u"");
    ui.RunPending();
    EXPECT_TRUE(control.lines.empty());
}

struct PercentCase {
    int32_t done;
    int32_t total;
    int32_t percent;
};

// Counts the pauses it is asked for, on any thread.
class PausedPlayer : public IdlePlayer {
public:
    bool Pause() override
    {
        ++pauses;
        return true;
    }
    // Atomic because in the threaded test the host may pause the player from either the stopping
    // or the drawing thread.
    std::atomic<int32_t> pauses{0};
};

// Drives the host as the control, its player and its container would, one
// step a word: "A" the control asks for a load, "R" its player refused it,
// "C" a load completes, "X" a load fails, "F" a frame is drawn, "M" the
// container reads the frames drawn, "S<n>" it asks to stop after n frames
// counted from what it read last. Then frames are drawn up to the 20th; the
// answer is the frame after which the player was paused, 0 for none.
int64_t PausedAtFrame(ControlPlayerHost& host, const std::string& steps)
{
    constexpr int32_t kFrameDrawn = 2;
    constexpr int32_t kLoadComplete = 3;
    constexpr int32_t kLoadFailed = 4;
    PausedPlayer player;
    host.SetPlayer(&player);
    int64_t pausedAt = 0;
    // Looks for a pause after each frame and records only the first one, so later frames cannot
    // overwrite the answer.
    const auto drawFrame = [&] {
        host.Notify(kFrameDrawn, 0);
        if (player.pauses > 0 && pausedAt == 0)
            pausedAt = host.GetFramesDrawn();
    };
    // Stays 0 if the steps contain no "M", so the stop then counts from the very first frame.
    int64_t countFrom = 0;
    std::istringstream words(steps);
    for (std::string word; words >> word;) {
        if (word == "A")
            host.LoadAsked();
        else if (word == "R")
            host.LoadNotStarted();
        else if (word == "C")
            host.LoadProgress(kLoadComplete, u"", 100, 100);
        else if (word == "X")
            host.LoadProgress(kLoadFailed, u"", -5, -5);
        else if (word == "F")
            drawFrame();
        else if (word == "M")
            countFrom = host.GetFramesDrawn();
        else if (word[0] == 'S')
            host.StopAfter(std::stoll(word.substr(1)), countFrom);
    }
    // Draws on past the expected frame, so a stop that comes late is told apart from one that
    // never comes.
    while (host.GetFramesDrawn() < 20)
        drawFrame();
    EXPECT_LE(player.pauses, 1) << steps;
    // The player is a local of this function while the host lives on in the caller, so the host
    // must let go of it here.
    host.SetPlayer(nullptr);
    return pausedAt;
}

TEST_F(ControlPlayerHostTest, ThePlayerIsPausedAtTheLastFrameWantedOfThePresentationThatLastLoaded)
{
    // In "S3 A F F C" the load completes after 2 frames, so the pause falls at 2 + 3 = 5. In "A C
    // F F F F M A A S3 X C" one load fails and the other completes at frame 4, giving 7. In "A C F
    // F M A A X C F S3" the load completed at 2, so the frame already drawn counts and the answer
    // is 5.
    const struct {
        const char* name;
        const char* steps;
        int64_t pausedAt;
    } cases[] = {
        {"set before the page's load: its 3rd frame; frames before the load do not count", "S3 A F F C", 5},
        {"a load that completes after the stop was set moves it to its own 3rd frame",
         "A C F F F F M A A S3 X C", 7},
        {"a load that completed before the stop was set counts from its first frame",
         "A C F F M A A X C F S3", 5},
        {"a presentation past its frames when the stop is set stops at its next", "A C F M A C F F F F S2", 6},
        {"a frame under way as the stop is set, with a load queued, does not stop", "A C F F M A S1 F C", 4},
        {"when every load asked for fails, the frames are counted from the stop", "A C F F M A S2 X", 4},
        {"a load the player refused is not waited for", "A C F M A R S1", 2},
        {"no calls, no loads: the frames after the stop", "A C F F M S3", 5},
        {"never", "A C F S0", 0},
    };
    for (const auto& c : cases) {
        // A fresh host for each case, because frame counts and loads asked for would carry over.
        // In "A C F M A C F F F F S2" the load completes at frame 1 and its second frame, the 3rd,
        // is past when the stop is set at 5, so the pause comes at 6. In "A C F F M A S1 F C"
        // frame 3 is ignored because a load is pending; it completes at 3 and the pause falls at
        // 4.
        ControlPlayerHost host = MakeHost();
        EXPECT_EQ(PausedAtFrame(host, c.steps), c.pausedAt) << c.name << ": " << c.steps;
    }
}

class ThreadedControlPlayerHostTest : public ControlPlayerHostTest {};

// The container sets the stop on its thread while the player draws and loads
// on its own: the player stops at the loaded presentation's frame whether the
// load completes before the stop is set or after.
TEST_F(ThreadedControlPlayerHostTest, AStopSetWhileAPresentationLoadsStopsAtItsFrame)
{
    constexpr int32_t kFrameDrawn = 2;
    constexpr int32_t kLoadComplete = 3;
    constexpr int64_t kFrames = 3;
    // Repeated because the interleaving differs from run to run. The remainder of the round varies
    // the frames drawn before the load completes from 0 to 3.
    for (int round = 0; round < 200; ++round) {
        ControlPlayerHost host = MakeHost();
        PausedPlayer player;
        host.SetPlayer(&player);
        host.LoadAsked();
        host.LoadProgress(kLoadComplete, u"", 100, 100);
        host.Notify(kFrameDrawn, 0);
        const int64_t countFrom = host.GetFramesDrawn();
        // Asked for before the thread starts, so whenever the stop is set, the host already knows
        // of this load.
        host.LoadAsked();
        // Holds the thread back after its load has completed until the stop is set. Otherwise
        // frames of the new presentation could run past the wanted one, and the expected number
        // would no longer be fixed.
        std::latch stopSet(1);
        int64_t completedAt = -1;
        int64_t pausedAt = 0;
        std::thread controlThread([&] {
            // Frames of the earlier presentation and the load race the
            // stop; the loaded presentation's frames follow it.
            for (int frame = 0; frame < round % 4; ++frame)
                host.Notify(kFrameDrawn, 0);
            host.LoadProgress(kLoadComplete, u"", 100, 100);
            // Read on the thread that draws, before it draws again, so it is exactly the count at
            // which the new presentation begins.
            completedAt = host.GetFramesDrawn();
            stopSet.wait();
            for (int frame = 0; frame < 20 && pausedAt == 0; ++frame) {
                host.Notify(kFrameDrawn, 0);
                if (player.pauses > 0)
                    pausedAt = host.GetFramesDrawn();
            }
        });
        host.StopAfter(kFrames, countFrom);
        stopSet.count_down();
        controlThread.join();
        // In round 3 one frame was drawn first and three more before the load completes at 4, so
        // the pause must come at 7. Counting from the stop would already pause at 1 + 3 = 4, which
        // the thread would notice one frame after the load.
        ASSERT_EQ(pausedAt, completedAt + kFrames) << "round " << round;
        host.SetPlayer(nullptr);
    }
}

TEST(ProgressMessageTest, PercentStaysWithin0To100WithoutWrapping)
{
    // Fractions are cut off, so 2 of 3 is 66, and a total of zero or less gives 0 instead of a
    // division. 4464 is what 70000 leaves in 16 bits, so a shortened total would make 4464 of
    // 70000 look like 100 and not 6. INT32_MAX - 1 times 100 does not fit in 32 bits, so the
    // product needs a wider type.
    const PercentCase cases[] = {
        {50, 100, 50}, {150, 100, 100}, {5, 0, 0}, {1, 3, 33}, {2, 3, 66}, {-4, 100, 0}, {5, -1, 0},
        // Past 16 bits the values keep their size.
        {4464, 70000, 6}, {35000, 70000, 50}, {70000, 70000, 100}, {65536, 131072, 50},
        {INT32_MAX, INT32_MAX, 100}, {INT32_MAX - 1, INT32_MAX, 99},
    };
    for (const PercentCase& c : cases)
        EXPECT_EQ(ProgressMessage::Make(2, c.done, c.total).Percent(), c.percent) << c.done << "/" << c.total;
}

} // namespace
