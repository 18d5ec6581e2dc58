/*
 * Drives the control as its host would, off-screen and with real presentation files: events and
 * page are set, then the page's address and parameters, then the control is activated. The player
 * works on a thread of its own, so the tests pump the UI thread until a state, an event or a line
 * of output appears. They follow loading, pausing, failed and refused loads, script dialogs and
 * closing. The last test gives the control a UI thread of its own, so that a close that hangs can
 * be seen from outside.
 */
#include "Client/Control/TuvikClient.h"

#include "Common/Code/Utf8.h"
#include "Core/Player/Player.h"
#include "Platform/Com/ComResults.h"
#include "Client/Control/ControlErrors.h"
#include "Client/Control/HostEnvironment.h"
#include "Client/Control/OffscreenRenderContext.h"
#include "tests/support/EchoingPresentation.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/RecordingControlPage.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TextParameters.h"
#include "tests/support/UiThreadPump.h"
#include "tests/support/WaitUntil.h"
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Far beyond any healthy run, however busy the machine: only a hang ends it.
constexpr uint32_t kHangBoundMs = 120000;

// The tests see flags 2 while a load runs, 3 as the last event of one that succeeded and 4 after
// one that failed.
struct ProgressEvent {
    int32_t flags;
    int32_t percent;
};

// The lists have no lock, so they rely on the control raising its events on the thread that pumps
// and reads them.
class RecordingEvents : public IControlEvents {
public:
    void onExternalCommand(const std::u16string& command, const std::u16string& parameter) override
    {
        commands.push_back(Utf16ToUtf8Lossy(command) + "|" + Utf16ToUtf8Lossy(parameter));
    }
    void onProgress(int32_t loadFlags, int32_t percent) override { progress.push_back({loadFlags, percent}); }

    bool Finished() const
    {
        return std::any_of(progress.begin(), progress.end(), [](const ProgressEvent& e) { return e.flags >= 3; });
    }

    Lines commands;
    std::vector<ProgressEvent> progress;
};

std::u16string Wide(const std::string& text)
{
    std::u16string wide;
    TryUtf8ToUtf16(text, wide);
    return wide;
}

// A control on a page of its own, with the echoing presentation beside it.
class ControlOnAPage : public ::testing::Test {
protected:
    ControlOnAPage()
    {
        UseSoftwareGL();
        WriteEchoingPresentation(folder.GetPath());
        TuvikClientOptions options;
        // Answers in place of the graphics driver, so the tests do not depend on the one the
        // machine has.
        options.face.driverLacksFeatures = [] { return false; };
        // Notes the address and reports it as opened, without starting anything.
        options.openWithDesktop = [this](const std::u16string& url) {
            desktop.push_back(Utf16ToUtf8Lossy(url));
            return true;
        };
        control = std::make_unique<TuvikClient>(std::move(options));
        // The control gets a plain pointer, so the events must outlive it.
        control->SetEvents(&events);
        control->SetPage(page);
    }
    ~ControlOnAPage() override
    {
        // The control is closed and destroyed here, while the events, the page and the folder it
        // works with still exist.
        control->Close();
        control.reset();
    }

    // No page.html is written: its address makes the page a local one and gives relative sources
    // such as echoing.qx their folder.
    std::u16string PageUrl() const { return Wide("file://" + folder.FilePath("page.html").string()); }

    // Activates the control off-screen and waits until its player exists.
    void Activate()
    {
        control->InPlaceActivate(nullptr, Rect{0, 0, kEchoingPresentationWidth, kEchoingPresentationHeight});
        // Any state but kStarting ends the wait, an error included, so the caller still has to
        // check which one it got.
        ASSERT_TRUE(PumpUntil([&] { return control->GetControlState() != TuvikClient::kStarting; }));
    }

    // Plays the echoing presentation until its behavior listens (from the
    // first frame on).
    void PlayEchoing()
    {
        control->SetPageUrl(PageUrl());
        control->LoadParameters(TextParameters({{u"SOURCE", u"echoing.qx"}}));
        // A fatal assertion leaves only the function it stands in. Without this check a failure in
        // Activate would be followed by the wait below.
        ASSERT_NO_FATAL_FAILURE(Activate());
        // The first line is the behavior's "echo ready", so a command sent from here on finds a
        // listener.
        ASSERT_TRUE(PumpUntil([&] { return !page->Lines().empty(); }));
    }

    // Members are destroyed in reverse order, so the folder and the root, declared first, outlast
    // the control and everything it uses.
    ScopedTuvikRoot root;
    TempDirectory folder;
    RecordingEvents events;
    std::shared_ptr<RecordingControlPage> page = std::make_shared<RecordingControlPage>();
    Lines desktop;
    std::unique_ptr<TuvikClient> control;
};

TEST_F(ControlOnAPage, BeforeAPlayerExistsTheInterfaceAnswersWithoutOne)
{
    // 77 marks a variable nobody has written: get_state leaves it alone, while get_pause replaces
    // it with 0.
    int32_t state = 77;
    EXPECT_EQ(control->get_state(&state), S_OK);
    EXPECT_EQ(state, 77);
    int32_t pause = 77;
    EXPECT_EQ(control->get_pause(&pause), S_FALSE);
    EXPECT_EQ(pause, 0);
    EXPECT_EQ(control->put_pause(1), S_FALSE);
    EXPECT_EQ(control->internalCommand(u"a", u"b"), S_FALSE);
    EXPECT_EQ(control->load(u"http://example.test/a.qx"), S_FALSE);
    int32_t splash = 0;
    // Any value but 0 counts as on: 7 reads back as 1, although both calls answer S_FALSE without
    // a player.
    EXPECT_EQ(control->put_splash(7), S_FALSE);
    EXPECT_EQ(control->get_splash(&splash), S_FALSE);
    EXPECT_EQ(splash, 1);
    int32_t cooperative = 0;
    control->put_cooperativeMode(0);
    control->get_cooperativeMode(&cooperative);
    EXPECT_EQ(cooperative, 0);
    EXPECT_EQ(control->GetControlState(), TuvikClient::kNone);
}

TEST_F(ControlOnAPage, APresentationGoesFromLoadToPresentingAndAnswersThePage)
{
    control->SetPageUrl(PageUrl());
    control->LoadParameters(TextParameters({{u"SOURCE", u"echoing.qx"}}));
    Activate();
    // Waiting for a fatal error as well ends the wait at once when the load fails; the next check
    // tells the two apart.
    ASSERT_TRUE(PumpUntil([&] { return control->GetControlState() == TuvikClient::kPresenting || control->GetFatalError() != 0; }));
    ASSERT_EQ(control->GetFatalError(), 0);
    ASSERT_FALSE(events.progress.empty());
    EXPECT_EQ(events.progress.back().flags, 3);
    for (const ProgressEvent& event : events.progress)
        EXPECT_TRUE(event.flags == 2 || event.flags == 3) << event.flags;

    int32_t state = 0;
    control->get_state(&state);
    EXPECT_EQ(state, IPlayer::kStatePresenting);
    ASSERT_TRUE(PumpUntil([&] { return !page->Lines().empty(); }));
    EXPECT_EQ(page->Lines().front(), "output: echo ready");

    // Paused once, however often asked; playing again only when asked to.
    const auto stateIs = [&](int32_t wanted) {
        return PumpUntil([&] {
            int32_t now = 0;
            control->get_state(&now);
            return now == wanted;
        });
    };
    control->put_pause(1);
    ASSERT_TRUE(stateIs(IPlayer::kStatePaused));
    // Asked again while already paused. One put_pause(0) must still resume, so the second request
    // may neither toggle nor be counted.
    control->put_pause(1);
    int32_t pause = 0;
    control->get_pause(&pause);
    EXPECT_EQ(pause, 1);
    control->put_pause(0);
    ASSERT_TRUE(stateIs(IPlayer::kStatePresenting));
    control->get_pause(&pause);
    EXPECT_EQ(pause, 0);

    // The player took the command: its true answer comes as 1.
    EXPECT_EQ(control->internalCommand(u"hello", u"world"), S_FALSE);
    ASSERT_TRUE(PumpUntil([&] { return !events.commands.empty(); }));
    // The presentation sends the command back with "echo " in front, which shows that it went
    // through the script and returned to the host.
    EXPECT_EQ(events.commands, (Lines{"echo hello|world"}));
}

TEST_F(ControlOnAPage, AFailedLoadIsThePagesToHandleAndTheNextLoadPlays)
{
    // The file is there and can be read, so the load fails over its content, after the player has
    // taken it on.
    folder.WriteFile("text.qx", "A line of text, no presentation.\n");
    control->SetPageUrl(PageUrl());
    control->LoadParameters(TextParameters({{u"SOURCE", u"text.qx"}}));
    Activate();
    IPlayer* const player = control->GetPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !events.progress.empty() && events.progress.back().flags == 4; }));

    // No fatal error: the control still loads, with the same player, and
    // the host can learn why.
    EXPECT_EQ(control->GetFatalError(), 0);
    EXPECT_EQ(control->GetControlState(), TuvikClient::kLoading);
    EXPECT_EQ(control->GetPlayer(), player);
    const std::optional<LoadFailureReport> failure = control->TakeLoadFailure();
    ASSERT_TRUE(failure);
    // Compared as unsigned, because the number has its top bit set and does not fit a signed
    // 32-bit integer.
    EXPECT_EQ(static_cast<uint32_t>(failure->code), 0x80044288u);
    EXPECT_EQ(failure->text, u"Tuvik Client General Error");
    EXPECT_EQ(Utf16ToUtf8Lossy(failure->cause), "not a presentation: it begins with \"A line\"");
    EXPECT_EQ(Utf16ToUtf8Lossy(failure->url), "file://" + folder.FilePath("text.qx").string());
    // Taking the report clears it, so a report found later belongs to a later failure.
    EXPECT_FALSE(control->TakeLoadFailure());

    // A file that is not there fails at once, in the load's answer.
    EXPECT_EQ(control->load(u"missing.qx"), E_FAIL);
    const std::optional<LoadFailureReport> missing = control->TakeLoadFailure();
    ASSERT_TRUE(missing);
    // The code the page's own load would have failed with.
    EXPECT_EQ(missing->code, kControlLoadFailure);
    EXPECT_EQ(Utf16ToUtf8Lossy(missing->cause), "no such file or directory");

    // The page falls back to another presentation, which plays.
    EXPECT_EQ(control->load(u"echoing.qx"), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return control->GetControlState() == TuvikClient::kPresenting; }));
    // At least two more frames must follow, so the presentation is running and not just showing
    // its first picture.
    const int64_t presented = control->GetFramesDrawn();
    ASSERT_TRUE(PumpUntil([&] { return control->GetFramesDrawn() > presented + 1; }));
    std::vector<uint8_t> pixels(size_t(kEchoingPresentationWidth) * kEchoingPresentationHeight * 4);
    ASSERT_EQ(control->Draw(kEchoingPresentationWidth, kEchoingPresentationHeight, pixels.data(), pixels.size()), S_OK);
    // Byte offset of the middle pixel: the full rows above it plus half a row, times four bytes. A
    // picture 4 wide and 2 high would give (1 * 4 + 2) * 4 = 24.
    const size_t middle = (size_t(kEchoingPresentationHeight / 2) * kEchoingPresentationWidth +
                           kEchoingPresentationWidth / 2) * 4;
    // The presentation's dark blue background, in BGRA.
    EXPECT_NEAR(pixels[middle], 128, 8);
    EXPECT_LE(pixels[middle + 1], 8);
    EXPECT_LE(pixels[middle + 2], 8);
    EXPECT_EQ(page->Lines().front(), "output: echo ready");
}

TEST_F(ControlOnAPage, ScriptsSeeTheControlAsThePlayersContainer)
{
    PlayEchoing();
    EXPECT_EQ(control->internalCommand(u"host", u""), S_FALSE);
    ASSERT_TRUE(PumpUntil([&] { return !events.commands.empty(); }));
    // The same name and version that HostEnvironment gives in the next test.
    EXPECT_EQ(events.commands, (Lines{"host|ActiveX 2.0"}));
}

TEST(HostEnvironmentTest, NamesItselfWithinTheCallersBuffer)
{
    HostEnvironment environment;
    const struct {
        // The capacity includes the closing zero: 1 leaves room for no character, 4 for three and
        // 8 for all seven of ActiveX.
        int32_t capacity;
        std::u16string name;
    } cases[] = {{1, u""}, {4, u"Act"}, {8, u"ActiveX"}, {IScriptableObject::kNameCapacity, u"ActiveX"}};
    for (const auto& c : cases) {
        // Filled with # so that a closing zero in the wrong place would show in the comparison.
        std::u16string buffer(static_cast<size_t>(c.capacity), u'#');
        environment.GetName(c.capacity, buffer.data());
        EXPECT_EQ(std::u16string(buffer.c_str()), c.name) << c.capacity;
    }
    // With a capacity of 0 there is no room even for the closing zero, so nothing may be written.
    char16_t untouched = u'#';
    environment.GetName(0, &untouched);
    EXPECT_EQ(untouched, u'#');
    EXPECT_EQ(environment.GetVersion(), 2.0f);
    EXPECT_EQ(environment.GetPropertyCount(), 0);
    EXPECT_EQ(environment.GetMethodCount(), 0);
}

TEST_F(ControlOnAPage, ANetworkPageCannotLoadTheViewersFiles)
{
    // The address serves to make this a network page, whose file source must then be refused.
    control->SetPageUrl(u"http://127.0.0.1:9/page.html");
    control->LoadParameters(TextParameters({{u"SOURCE", Wide("file://" + folder.FilePath("echoing.qx").string())}}));
    Activate();
    ASSERT_TRUE(PumpUntil([&] { return control->GetControlState() == TuvikClient::kError; }));
    // A refused SOURCE is fatal, unlike the unreadable text.qx above, which left the control
    // loading.
    EXPECT_EQ(control->GetFatalError(), kControlLoadFailure);
    const std::optional<LoadFailureReport> refused = control->TakeLoadFailure();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, kControlLoadFailure);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // cause begins and leaves its end open.
    EXPECT_EQ(Utf16ToUtf8Lossy(refused->cause).rfind("refused: a page loads http and https URLs only", 0), 0u);
}

TEST_F(ControlOnAPage, ThePagesLoadCallsObeyTheSamePolicy)
{
    control->SetPageUrl(u"http://127.0.0.1:9/page.html");
    // Without a SOURCE nothing plays yet: the control stays in kLoading with a player that can
    // take load calls.
    Activate();
    ASSERT_EQ(control->GetControlState(), TuvikClient::kLoading);
    const char16_t* refused[] = {u"file:///etc/passwd", u"rfile:///etc/passwd", u"javascript:1", u"ftp://x/a.qx", u""};
    for (const char16_t* url : refused)
        EXPECT_EQ(control->load(url), kControlUrlRefused) << Utf16ToUtf8Lossy(url);
}

TEST_F(ControlOnAPage, ALocalPageLoadsItsOwnFilesThroughThePage)
{
    control->SetPageUrl(PageUrl());
    Activate();
    ASSERT_EQ(control->GetControlState(), TuvikClient::kLoading);
    EXPECT_EQ(control->load(u"echoing.qx"), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return control->GetControlState() == TuvikClient::kPresenting; }));
    // A missing file is a failure and not a refusal: the answer is E_FAIL, not kControlUrlRefused.
    EXPECT_EQ(control->load(u"missing.qx"), E_FAIL);
}

TEST_F(ControlOnAPage, ClosingWhileLoadingStopsThePlayer)
{
    control->SetPageUrl(PageUrl());
    control->LoadParameters(TextParameters({{u"SOURCE", u"echoing.qx"}}));
    Activate();
    // Activate waits only until the player exists, so the close comes while the load may still be
    // under way.
    control->Close();
    EXPECT_EQ(control->GetControlState(), TuvikClient::kNone);
    // Nothing posted before the close reaches the page afterwards.
    const size_t seen = events.progress.size();
    PumpPending();
    EXPECT_EQ(events.progress.size(), seen);
}

} // namespace

namespace {
// Answers the script's dialogs on the thread that shows them.
class ScriptDialogUser {
public:
    ScriptDialogUser()
        : responder_([this](const DialogRequest& request) {
              std::lock_guard hold(lock_);
              asked.push_back(request.name + ": " + request.text);
              threads.push_back(std::this_thread::get_id());
              return DialogAnswer{IDOK, false, "Ada"};
          })
    {
    }
    Lines Asked()
    {
        std::lock_guard hold(lock_);
        return asked;
    }

    Lines asked;
    std::vector<std::thread::id> threads;

private:
    std::mutex lock_;
    // Declared last, so it is set up after the lock and the lists its callback uses, and goes
    // before them.
    ScopedDialogResponder responder_;
};

TEST_F(ControlOnAPage, AScriptsDialogsAreShownOnTheUiThreadWhileTheScriptWaitsForThem)
{
    ScriptDialogUser user;
    ASSERT_NO_FATAL_FAILURE(PlayEchoing());
    EXPECT_EQ(control->internalCommand(u"ask", u"Proceed?"), S_FALSE);
    ASSERT_TRUE(PumpUntil([&] { return !events.commands.empty(); })) << testing::PrintToString(user.Asked());
    // The true is the confirm's OK and Ada the prompt's text, so both answers reached the waiting
    // script.
    EXPECT_EQ(events.commands, (Lines{"answered|true Ada"}));
    EXPECT_EQ(user.Asked(), (Lines{"confirm: Proceed?", "prompt: Proceed?", "alert: thanks Ada"}));
    for (std::thread::id thread : user.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(ControlOnAPage, ClosingWhileAScriptWaitsForItsDialogEndsTheScriptAndThePlayer)
{
    ScriptDialogUser user;
    ASSERT_NO_FATAL_FAILURE(PlayEchoing());
    control->internalCommand(u"ask", u"Proceed?");
    // The UI thread does not turn again: the script's confirm, asked right
    // after it says so, stays unanswered until the control closes.
    ASSERT_TRUE(WaitUntil([&] {
        const Lines lines = page->Lines();
        return std::find(lines.begin(), lines.end(), "output: asking Proceed?") != lines.end();
    }));
    control->Close();
    EXPECT_EQ(control->GetControlState(), TuvikClient::kNone);
    // The script went on without its answers and ended, and so did the
    // player's control thread; however long that took, it was not a hang.
    ASSERT_TRUE(WaitUntilNoControlThreadRuns(kHangBoundMs));
    // Pumping now would bring up a confirm still queued from before the close; none may appear.
    PumpPending();
    EXPECT_TRUE(user.Asked().empty());
    EXPECT_TRUE(events.commands.empty());
}

// A page whose output of the script's question does not return until the
// test lets it: the player's control thread is stuck in the page.
class StuckPage : public IControlPage {
public:
    void Output(std::u16string_view text) override
    {
        std::unique_lock hold(lock_);
        ready_ = ready_ || text == u"echo ready";
        // Other output returns at once, so the presentation can start and say that it is ready.
        if (!text.starts_with(u"asking"))
            return;
        entered_ = true;
        changed_.notify_all();
        // The wait gives up the lock, so Ready, WaitUntilEntered and Release can still get in
        // while this call is held.
        changed_.wait(hold, [this] { return released_; });
    }
    bool Navigate(std::u16string_view, int32_t, std::u16string_view, std::u16string_view,
                  std::u16string_view) override
    {
        return false;
    }
    void Beep() override {}
    void ScriptError(std::u16string_view, int32_t, std::u16string_view) override {}
    void PreferencesStarted(std::u16string_view) override {}

    // The presentation's behavior listens.
    bool Ready()
    {
        std::lock_guard hold(lock_);
        return ready_;
    }
    bool WaitUntilEntered()
    {
        std::unique_lock hold(lock_);
        // The condition also covers a call that entered before this wait began; the bound turns
        // one that never comes into false.
        return changed_.wait_for(hold, std::chrono::milliseconds(kHangBoundMs), [this] { return entered_; });
    }
    void Release()
    {
        std::lock_guard hold(lock_);
        // Stays set, so output that arrives after the release is not held.
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool ready_ = false;
    bool entered_ = false;
    bool released_ = false;
};

// The control on a UI thread of its own, from its start to its end, while
// the test's thread watches: a stop that never ends is a failure here, not
// a hang of the whole test.
TEST(ControlClosingTest, AControlThreadStuckInThePageNeitherHoldsUpTheCloseNorReturnsIntoFreedObjects)
{
    UseSoftwareGL();
    ScopedTuvikRoot root;
    TempDirectory folder;
    WriteEchoingPresentation(folder.GetPath());
    // The test keeps a share of its own, to release the page after the control is gone.
    auto page = std::make_shared<StuckPage>();
    std::promise<std::string> ended;
    std::thread uiThread([&] {
        // Failures travel out as text: a fatal assertion would leave the lambda early and skip the
        // close that is to be tested.
        std::string failure;
        {
            TuvikClientOptions options;
            options.face.driverLacksFeatures = [] { return false; };
            options.makePlayer = [](bool) {
                PlayerOptions player;
                // Draws off-screen, so no window is needed; for type 2 the factory has no context
                // to give.
                player.renderContextFactory = [](int32_t type) -> std::unique_ptr<IRenderContext> {
                    if (type == 2)
                        return nullptr;
                    return std::make_unique<OffscreenRenderContext>();
                };
                return CreatePlayer(std::move(player));
            };
            auto control = std::make_unique<TuvikClient>(std::move(options));
            control->SetPage(page);
            control->SetPageUrl(Wide("file://" + folder.FilePath("page.html").string()));
            control->LoadParameters(TextParameters({{u"SOURCE", u"echoing.qx"}}));
            control->InPlaceActivate(nullptr, Rect{0, 0, kEchoingPresentationWidth, kEchoingPresentationHeight});
            if (PumpUntil([&] { return page->Ready(); })) {
                control->internalCommand(u"ask", u"Proceed?");
                if (!page->WaitUntilEntered())
                    failure = "the script never reached the page";
            } else {
                failure = "the presentation never played";
            }
            // Once the script has entered the page, Output is still held here, so neither the
            // close nor the destruction may wait for it.
            control->Close();
            control.reset();
        }
        // Set only after the control and its options are gone, so a ready future means that the
        // whole teardown has returned.
        ended.set_value(failure);
    });
    std::future<std::string> closed = ended.get_future();
    // The outcome is kept and checked only after the join: a fatal assertion here would destroy a
    // thread that can still be joined, which ends the whole program.
    const bool returned = closed.wait_for(std::chrono::milliseconds(kHangBoundMs)) == std::future_status::ready;
    // Only now does the stuck call return, into a host the control let go of.
    page->Release();
    // Comes after the release, so that even a close that did wait for the page can finish and be
    // reported.
    uiThread.join();
    ASSERT_TRUE(returned) << "closing the control waited for the call stuck in the page";
    EXPECT_EQ(closed.get(), "");
    // The released call still has to run to its end on the control thread; the page, the folder
    // and the root stay alive until it has.
    ASSERT_TRUE(WaitUntilNoControlThreadRuns(kHangBoundMs));
}
} // namespace
