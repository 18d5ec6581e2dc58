// The page host in its window, with the control in it: real X input to the
// window reaches the presentation's scripts through the control.
#include "Core/Component/Behavior.h"
#include "samples/InteractiveSample.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleCatalog.h"
#include "samples/SampleWriter.h"
#include "Client/Control/PageColors.h"
#include "Client/Control/SplashPicture.h"
#include "tests/support/EchoingPresentation.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OtherEngineCopy.h"
#include "tests/support/PipedChildProcess.h"
#include "tests/support/InteractiveSampleChecks.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/X11InputSender.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11TestScreen.h"

#include <X11/X.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

// Handlers that write what reaches them: the keys, the button, and where
// the mouse object says the pointer is whenever that changes.
void BuildInputProbe(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Input probe", kWidth, kHeight, Color(0.0f, 0.0f, 0.0f, 1.0f));
    builder.Stage(builder.NewBehavior(
        u"Probe",
        u"var last = '';\n"
        u"function onUpdate(e) { var p = mouse.x + ',' + mouse.y; if (p != last) { last = p; output('at ' + p); } }\n"
        u"function onKeyDown(e) { output('down ' + e.keyCode + ' ' + e.shift + ' ' + e.ctrl); }\n"
        u"function onChar(e) { output('char ' + e.keyChar); }\n"
        u"function onKeyUp(e) { output('up ' + e.keyCode + ' ' + e.shift + ' ' + e.ctrl); }\n"
        u"function onMouseDown(e) { output('press'); mouse.cursor = 3; }\n"
        u"function onMouseUp(e) { output('release'); }\n"));
}

bool StartsWith(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// Paints the window (and, with `inferiors`, the windows inside it) black, as
// a window that covered it would leave it. A draw already on its way may
// land after the paint: callers paint again until the black holds.
void PaintBlack(Display* display, unsigned long window, bool inferiors)
{
    const GC gc = XCreateGC(display, window, 0, nullptr);
    if (inferiors)
        XSetSubwindowMode(display, gc, IncludeInferiors);
    XSetForeground(display, gc, BlackPixel(display, DefaultScreen(display)));
    XFillRectangle(display, window, gc, 0, 0, kWidth, kHeight);
    XFreeGC(display, gc);
    XSync(display, False);
}

// tuvik-host in its window on a presentation, read line by line; with
// `environment` (NAME=VALUE each) in its environment too.
class HostInWindow {
public:
    HostInWindow(const std::string& presentation, int32_t width, int32_t height,
                 const std::vector<std::string>& options = {}, const std::string& program = TUVIK_HOST_PATH,
                 const std::vector<std::string>& environment = {})
        : host_(Arguments(program, presentation, width, height, options, environment))
    {
    }
    ~HostInWindow()
    {
        // The host keeps the escape key for closing its window; it takes
        // keys only while it has the focus, which a test may have taken.
        if (window_ != 0 && host_.IsRunning()) {
            X11InputSender sender(window_);
            sender.Focus(true);
            sender.Key(XK_Escape, 0, true);
        }
        host_.CloseInputAndWait();
    }

    // Closes the window with the escape key, as a user would; the host's
    // exit status.
    int CloseWithEscape()
    {
        X11InputSender sender(window_);
        sender.Focus(true);
        sender.Key(XK_Escape, 0, true);
        window_ = 0;
        return host_.CloseInputAndWait();
    }

    // The host's window once its presentation is loaded; 0 when it never
    // came.
    unsigned long WaitUntilPresenting()
    {
        return WaitUntilShown() != 0 && NextLine("onProgress: 3 100") ? window_ : 0;
    }
    // The host's window once it is there; 0 when it never came.
    unsigned long WaitUntilShown()
    {
        const std::optional<std::string> windowLine = NextLine("tuvik-host: window ");
        if (!windowLine)
            return 0;
        window_ = std::stoul(windowLine->substr(std::strlen("tuvik-host: window ")));
        return window_;
    }

    // Reads until a line starts with the prefix; none at the end of the
    // host's output.
    std::optional<std::string> NextLine(const std::string& prefix)
    {
        while (std::optional<std::string> line = host_.ReadLine()) {
            seen_.push_back(*line);
            if (StartsWith(*line, prefix))
                return line;
        }
        return std::nullopt;
    }
    // The lines of the presentation's output that start with one of the
    // prefixes, read until there are `count` of them.
    Lines Output(const std::vector<std::string>& prefixes, size_t count)
    {
        Lines kept;
        while (kept.size() < count) {
            const std::optional<std::string> line = NextLine("output: ");
            if (!line)
                break;
            const std::string said = line->substr(std::strlen("output: "));
            for (const std::string& prefix : prefixes)
                if (StartsWith(said, prefix)) {
                    kept.push_back(said);
                    break;
                }
        }
        return kept;
    }
    // A line that starts with the prefix was read already, or comes next.
    bool SawOrNext(const std::string& prefix)
    {
        for (const std::string& line : seen_)
            if (StartsWith(line, prefix))
                return true;
        return NextLine(prefix).has_value();
    }
    const Lines& Seen() const { return seen_; }

private:
    static std::vector<std::string> Arguments(const std::string& program, const std::string& presentation,
                                              int32_t width, int32_t height, const std::vector<std::string>& options,
                                              const std::vector<std::string>& environment)
    {
        std::vector<std::string> arguments;
        if (!environment.empty()) {
            arguments.push_back("/usr/bin/env");
            arguments.insert(arguments.end(), environment.begin(), environment.end());
        }
        arguments.insert(arguments.end(), {program, "--size", std::to_string(width) + "x" + std::to_string(height)});
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(presentation);
        return arguments;
    }

    PipedChildProcess host_;
    unsigned long window_ = 0;
    Lines seen_;
};

// The host presenting in its window and playing (the window took the focus
// when it was shown), then paused by taking the focus away.
struct PausedByFocus {
    unsigned long window = 0;
    std::unique_ptr<X11InputSender> sender;
};

::testing::AssertionResult PauseByTakingTheFocus(HostInWindow& host, PausedByFocus& paused)
{
    paused.window = host.WaitUntilPresenting();
    if (paused.window == 0)
        return ::testing::AssertionFailure() << "never presented: " << testing::PrintToString(host.Seen());
    if (!host.SawOrNext("state: 2"))
        return ::testing::AssertionFailure() << "never played: " << testing::PrintToString(host.Seen());
    paused.sender = std::make_unique<X11InputSender>(paused.window);
    if (!paused.sender->IsOpen())
        return ::testing::AssertionFailure() << "no input to the window";
    paused.sender->Focus(false);
    if (!host.NextLine("state: 3"))
        return ::testing::AssertionFailure() << "not paused: " << testing::PrintToString(host.Seen());
    return ::testing::AssertionSuccess();
}

class HostWindowInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
        path = WriteWindowSized("input-probe.qx", BuildInputProbe);
    }

    // A presentation of the window's size, written into the test's folder.
    std::string WriteWindowSized(const char* fileName, void (*build)(SampleBuilder&))
    {
        SampleEntry entry;
        entry.fileName = fileName;
        entry.build = build;
        entry.width = kWidth;
        entry.height = kHeight;
        return SampleWriter().Write(entry, directory.GetPath()).string();
    }

    ScopedTuvikRoot root;
    TempDirectory directory;
    std::string path;
};

TEST_F(HostWindowInputTest, KeysReachTheScriptsAsKeyEventsWithTheirCodesAndCharacters)
{
    HostInWindow host(path, kWidth, kHeight);
    const unsigned long window = host.WaitUntilPresenting();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    // Input before the scripts' first frame may find their events not yet
    // enabled: the first update says they run.
    ASSERT_TRUE(host.SawOrNext("output: at "));
    X11InputSender sender(window);
    ASSERT_TRUE(sender.IsOpen());
    struct Press {
        unsigned long symbol;
        unsigned int state;
    };
    const Press presses[] = {{XK_a, 0}, {XK_a, ShiftMask}, {XK_Left, 0}, {XK_7, 0}, {XK_Shift_L, 0}, {XK_Control_L, 0}};
    for (const Press& press : presses) {
        sender.Key(press.symbol, press.state, true);
        sender.Key(press.symbol, press.state, false);
    }
    // A modifier key's own key-down holds its modifier, its key-up lets go.
    const Lines expected = {"down 65 false false", "char a",          "up 65 false false",  "down 65 true false",
                            "char A",              "up 65 true false", "down 105 false false", "up 105 false false",
                            "down 55 false false", "char 7",          "up 55 false false",  "down 95 true false",
                            "up 95 false false",   "down 96 false true", "up 96 false false"};
    EXPECT_EQ(host.Output({"down ", "char ", "up "}, expected.size()), expected)
        << testing::PrintToString(host.Seen());
}

// A behavior that says, at each key event, its code and which of the
// modifiers and their keys the keyboard object reads pressed, and at each
// character the character's code and its key's. A key held long repeats
// its events: the probe tells only what changed since its last line of the
// same kind.
void BuildModifierProbe(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Modifier probe", kWidth, kHeight, Color(0.0f, 0.0f, 0.0f, 1.0f));
    builder.Stage(builder.NewBehavior(
        u"Modifiers",
        u"var names = ['shift', 'lshift', 'rshift', 'control', 'lcontrol', 'rcontrol', 'lmenu', 'rmenu'];\n"
        u"var said = {}, ready = false;\n"
        u"function tell(kind, text) { if (said[kind] != text) { said[kind] = text; output(kind + ' ' + text); } }\n"
        u"function held() { return names.filter(function (n) { return Key[n].pressed; }).join(','); }\n"
        u"function onUpdate(e) { if (!ready) { ready = true; output('ready'); } }\n"
        u"function onKeyDown(e) { tell('down', e.keyCode + ' [' + held() + ']'); }\n"
        u"function onKeyUp(e) { tell('up', e.keyCode + ' [' + held() + ']'); }\n"
        u"function onChar(e) { tell('char', e.keyChar.charCodeAt(0) + ' ' + e.keyCode); }\n"));
}

// The keyboard object reads each key of a modifier pressed while it is
// held, and the modifier while either of its keys is; Control with a
// letter types its control character, the letter's key being the
// character's.
TEST_F(HostWindowInputTest, EachKeyOfAModifierReadsPressedAndTheModifierWhileEitherIsHeld)
{
    HostInWindow host(WriteWindowSized("modifier-probe.qx", BuildModifierProbe), kWidth, kHeight);
    const unsigned long window = host.WaitUntilPresenting();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    ASSERT_TRUE(host.SawOrNext("output: ready")) << testing::PrintToString(host.Seen());
    X11InputSender sender(window);
    ASSERT_TRUE(sender.IsOpen());
    // Each key, and what the probe says of it: the next key goes only once
    // that is said, so the keyboard object is read with that key's state.
    struct Stroke {
        unsigned long symbol;
        bool press;
        Lines said;
    };
    const Stroke strokes[] = {
        {XK_Shift_L, true, {"down 95 [shift,lshift]"}},
        {XK_Shift_R, true, {"down 95 [shift,lshift,rshift]"}},
        {XK_Shift_L, false, {"up 95 [shift,rshift]"}},
        {XK_Shift_R, false, {"up 95 []"}},
        {XK_Alt_L, true, {"down -1 [lmenu]"}},
        {XK_Alt_L, false, {"up -1 []"}},
        {XK_Control_R, true, {"down 96 [control,rcontrol]"}},
        {XK_Control_R, false, {"up 96 []"}},
        {XK_Alt_R, true, {"down -1 [rmenu]"}},
        {XK_Alt_R, false, {"up -1 []"}},
        {XK_Control_L, true, {"down 96 [control,lcontrol]"}},
        {XK_a, true, {"down 65 [control,lcontrol]", "char 1 65"}},
        {XK_a, false, {"up 65 [control,lcontrol]"}},
        {XK_Control_L, false, {"up 96 []"}},
    };
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.said.front());
        sender.Key(stroke.symbol, 0, stroke.press);
        ASSERT_EQ(host.Output({"down ", "up ", "char "}, stroke.said.size()), stroke.said)
            << testing::PrintToString(host.Seen());
    }
}

TEST_F(HostWindowInputTest, ThePointerMovesPressesShowsTheChosenCursorAndALeaveWhilePressedReleases)
{
    HostInWindow host(path, kWidth, kHeight);
    const unsigned long window = host.WaitUntilPresenting();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    ASSERT_TRUE(host.SawOrNext("output: at ")) << testing::PrintToString(host.Seen());
    X11InputSender sender(window);
    ASSERT_TRUE(sender.IsOpen());
    X11TestScreen screen;
    ASSERT_TRUE(screen.Open());
    const std::vector<unsigned long> cross = screen.CursorOfGlyph(kScreenColumnWindowCursor, XC_crosshair);
    sender.Motion(40, 30);
    ASSERT_TRUE(host.NextLine("output: at 40,30")) << testing::PrintToString(host.Seen());
    EXPECT_NE(screen.ShownCursor(), cross);

    sender.LeftButton(40, 30, true);
    sender.LeftButton(40, 30, false);
    EXPECT_EQ(host.Output({"press", "release"}, 2), (Lines{"press", "release"}));
    // The press chose the cross: the control shows it over its window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (screen.ShownCursor() != cross && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(screen.ShownCursor(), cross);

    // Pressed, then out of the window: the leave lets the button go.
    sender.LeftButton(40, 30, true);
    EXPECT_EQ(host.Output({"press"}, 1), (Lines{"press"}));
    sender.Motion(kWidth + 30, kHeight + 20);
    sender.Leave();
    EXPECT_EQ(host.Output({"release"}, 1), (Lines{"release"})) << testing::PrintToString(host.Seen());
}

TEST_F(HostWindowInputTest, TheWindowLosingTheFocusPausesThePresentationAndRegainingItPlays)
{
    HostInWindow host(path, kWidth, kHeight);
    PausedByFocus paused;
    ASSERT_TRUE(PauseByTakingTheFocus(host, paused));
    paused.sender->Focus(true);
    EXPECT_TRUE(host.NextLine("state: 2")) << testing::PrintToString(host.Seen());
}

// The host playing the probe in its window, not in cooperative mode: no
// change of the focus (the menu's grab) pauses it, only the menu and the
// Pause key can.
class HostMenuTest : public HostWindowInputTest {
protected:
    static constexpr int32_t kClickX = 40;
    static constexpr int32_t kClickY = 30;

    void SetUp() override
    {
        HostWindowInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        host = std::make_unique<HostInWindow>(path, kWidth, kHeight,
                                              std::vector<std::string>{"--param", "CooperativeMode=0"}, program,
                                              environment);
        window = host->WaitUntilPresenting();
        ASSERT_NE(window, 0u) << testing::PrintToString(host->Seen());
        ASSERT_TRUE(host->SawOrNext("state: 2")) << testing::PrintToString(host->Seen());
        ASSERT_TRUE(screen.Open()) << screen.Failure();
        sender = std::make_unique<X11InputSender>(window);
        ASSERT_TRUE(sender->IsOpen());
        click = screen.ScreenPoint(window, kClickX, kClickY);
    }

    void Press(unsigned long key)
    {
        sender->Key(key, 0, true);
        sender->Key(key, 0, false);
    }
    // The menu over the point just below the click; none while it is not
    // shown there.
    std::optional<ScreenRect> MenuShown() { return screen.PopupOver(click.first + 4, click.second + 4); }
    // A right click at the point; the menu once it is on the screen.
    std::optional<ScreenRect> OpenMenu()
    {
        sender->RightButton(kClickX, kClickY, true);
        sender->RightButton(kClickX, kClickY, false);
        std::optional<ScreenRect> menu;
        if (host->NextLine("menu"))
            WaitUntil([&] { return (menu = MenuShown()).has_value(); });
        return menu;
    }
    // The item chosen with the keys, `downs` items down (the separator does
    // not count); true once the menu is gone. The pointer off the menu
    // selects nothing: the first Down selects its first item, Restart.
    bool Choose(int downs)
    {
        sender->Leave();
        for (int i = 0; i < downs; ++i)
            Press(XK_Down);
        Press(XK_Return);
        return WaitUntil([&] { return !MenuShown(); });
    }
    bool ChoosePause() { return Choose(2); }
    std::string Seen() const { return testing::PrintToString(host->Seen()); }

    // The page host the test runs, and what its environment adds.
    std::string program = TUVIK_HOST_PATH;
    std::vector<std::string> environment;
    std::unique_ptr<HostInWindow> host;
    unsigned long window = 0;
    X11TestScreen screen;
    std::unique_ptr<X11InputSender> sender;
    std::pair<int32_t, int32_t> click;
};

// A right click opens the control's menu at the click, and the keyboard
// chooses Pause in it.
TEST_F(HostMenuTest, ARightClickOpensTheMenuAtTheClickAndPauseChosenWithTheKeysPauses)
{
    const std::optional<ScreenRect> menu = OpenMenu();
    ASSERT_TRUE(menu) << "no menu at the click: " << Seen();
    // Its corner at the click.
    EXPECT_LE(std::abs(menu->x - click.first), 4);
    EXPECT_LE(std::abs(menu->y - click.second), 4);
    EXPECT_TRUE(ChoosePause()) << "the menu stays";
    EXPECT_TRUE(host->NextLine("state: 3")) << Seen();
}

// The Pause key and the menu's Pause toggle one state, the control's: the
// key resumes what the menu paused, and the menu resumes what the key
// paused, each at its first use.
TEST_F(HostMenuTest, ThePauseKeyResumesWhatTheMenuPausedAndTheMenuWhatTheKeyPaused)
{
    ASSERT_TRUE(OpenMenu()) << Seen();
    ASSERT_TRUE(ChoosePause());
    ASSERT_TRUE(host->NextLine("state: 3")) << Seen();
    // The keys go to the window with the focus, which the menu held.
    sender->Focus(true);
    Press(XK_Pause);
    EXPECT_TRUE(host->NextLine("state: 2")) << Seen();

    Press(XK_Pause);
    ASSERT_TRUE(host->NextLine("state: 3")) << Seen();
    ASSERT_TRUE(OpenMenu()) << Seen();
    ASSERT_TRUE(ChoosePause());
    EXPECT_TRUE(host->NextLine("state: 2")) << Seen();
}

// The host and an engine copied where no applet host lies beside them.
class HostMenuWithoutAppletHostTest : public HostMenuTest {
protected:
    void SetUp() override
    {
        const OtherEngineCopy copy = RegisterOtherEngineCopy(engineFolder.GetPath(), TUVIK_HOST_PATH,
                                                             TUVIK_ENGINE_LIBRARY_PATH, root.GetPath());
        ASSERT_EQ(copy.failure, "");
        program = engineFolder.FilePath("tuvik-host").string();
        HostMenuTest::SetUp();
    }
    // The host ends before the folder it runs from goes.
    void TearDown() override { host.reset(); }

    TempDirectory engineFolder;
};

// Preferences... without tuvik-control: the control tells the user why in
// its box, which the host prints as a warning line before showing it.
TEST_F(HostMenuWithoutAppletHostTest, PreferencesSayWhyTheyDoNotOpen)
{
    ASSERT_TRUE(OpenMenu()) << Seen();
    ASSERT_TRUE(Choose(3));
    const std::optional<std::string> warning = host->NextLine("warning: ");
    ASSERT_TRUE(warning) << Seen();
    EXPECT_EQ(*warning, "warning: The preferences cannot be opened: " +
                            engineFolder.FilePath("tuvik-control").string() +
                            ", which opens them, is missing (a full build makes it).");
    unsigned long box = 0;
    ASSERT_TRUE(WaitUntil([&] { return (box = screen.WindowTitled("Warning")) != 0; }))
        << "no box on the screen";
    X11InputSender boxKeys(box);
    boxKeys.Focus(true);
    boxKeys.Key(XK_Escape, 0, true);
    boxKeys.Key(XK_Escape, 0, false);
    EXPECT_TRUE(WaitUntil([&] { return screen.WindowTitled("Warning") == 0; })) << "the box stays";
}

// The host and the engine copied beside an applet host that writes on its
// output and its errors and ends; the engine logs to a file.
class HostMenuWithAnAppletHostTest : public HostMenuWithoutAppletHostTest {
protected:
    void SetUp() override
    {
        appletHost = engineFolder.WriteFile("tuvik-control", "#!/bin/sh\necho 'applet: Tuvik Client'\n"
                                                             "echo 'CPL_INIT 0: 1'\necho 'no sheet here' >&2\n");
        std::filesystem::permissions(appletHost, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        logFile = logFolder.FilePath("tuvik.log");
        environment = {"TUVIK_LOG=" + logFile.string()};
        HostMenuWithoutAppletHostTest::SetUp();
    }

    TempDirectory logFolder;
    std::filesystem::path appletHost;
    std::filesystem::path logFile;
};

// A line of the applet host's own output.
bool IsAppletHostLine(const std::string& line)
{
    return StartsWith(line, "applet: ") || StartsWith(line, "CPL_") || StartsWith(line, "no sheet here");
}

// Preferences... that start the applet host: the host says so in one line,
// and what the applet host writes goes to the log, not to the host's output.
TEST_F(HostMenuWithAnAppletHostTest, PreferencesThatStartAreToldInOneLineAndTheirOutputGoesToTheLog)
{
    ASSERT_TRUE(OpenMenu()) << Seen();
    ASSERT_TRUE(Choose(3));
    std::optional<std::string> told;
    while ((told = host->NextLine("")) && !StartsWith(*told, "preferences: ") && !IsAppletHostLine(*told)) {
    }
    ASSERT_TRUE(told) << Seen();
    EXPECT_EQ(*told, "preferences: started " + appletHost.string());
    const auto logged = [&](const std::string& text) {
        return TempDirectory::ReadFile(logFile).find("CLIENT: tuvik-control: " + text + "\n") != std::string::npos;
    };
    EXPECT_TRUE(WaitUntil([&] { return logged("applet: Tuvik Client") && logged("CPL_INIT 0: 1") && logged("no sheet here"); }))
        << TempDirectory::ReadFile(logFile);
    // The rest of the host's output, to its end.
    sender->Focus(true);
    Press(XK_Escape);
    while (host->NextLine("\n")) {
    }
    EXPECT_TRUE(std::none_of(host->Seen().begin(), host->Seen().end(), IsAppletHostLine)) << Seen();
}

// A script that fails at each of its first 30 updates, then says it is done.
constexpr size_t kScriptErrors = 30;

void BuildFailingScript(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Failing script", kWidth, kHeight, Color(0.0f, 0.0f, 0.0f, 1.0f));
    builder.Stage(builder.NewBehavior(u"Failing",
                                      u"var failures = 0;\n"
                                      u"function onUpdate(e) {\n"
                                      u"  if (failures == 30) { failures++; output('done'); }\n"
                                      u"  if (failures < 30) { failures++; missingFunction(); }\n"
                                      u"}\n"));
}

// Cancel in the script error box ends the boxes, not the host's lines: each
// error is still printed.
TEST_F(HostWindowInputTest, AfterCancelInTheScriptErrorBoxEveryErrorIsStillPrinted)
{
    const std::string failingPath = WriteWindowSized("failing-script.qx", BuildFailingScript);
    // Not cooperative: the box taking the focus pauses nothing.
    HostInWindow host(failingPath, kWidth, kHeight, {"--script-errors", "--param", "CooperativeMode=0"});
    ASSERT_NE(host.WaitUntilShown(), 0u) << testing::PrintToString(host.Seen());
    const std::optional<std::string> first = host.NextLine("script error: ");
    ASSERT_TRUE(first) << testing::PrintToString(host.Seen());
    EXPECT_EQ(*first, "script error: Failing(4): missingFunction is not defined");
    X11TestScreen screen;
    ASSERT_TRUE(screen.Open());
    uint64_t box = 0;
    ASSERT_TRUE(WaitUntil([&] { return (box = screen.WindowTitled("Tuvik Script Error")) != 0; }))
        << "no box on the screen";
    // The box's Cancel button, by its mnemonic.
    X11InputSender boxKeys(box);
    boxKeys.Focus(true);
    boxKeys.Key(XK_c, Mod1Mask, true);
    boxKeys.Key(XK_c, Mod1Mask, false);
    ASSERT_TRUE(host.NextLine("output: done")) << testing::PrintToString(host.Seen());
    const Lines errors = [&] {
        Lines kept;
        std::copy_if(host.Seen().begin(), host.Seen().end(), std::back_inserter(kept),
                     [](const std::string& line) { return StartsWith(line, "script error: "); });
        return kept;
    }();
    // A box still shown would hold the script before its end.
    EXPECT_EQ(errors, Lines(kScriptErrors, *first));
}

// The colour the control fills its own page with (the splash's corner).
Rgba PageFill()
{
    const uint32_t fill = SplashPicture().GetCornerColor();
    return Rgba{static_cast<uint8_t>(ColorRefRed(fill)), static_cast<uint8_t>(ColorRefGreen(fill)),
                static_cast<uint8_t>(ColorRefBlue(fill)), 255};
}

// The window shows the colour near each of its four corners.
bool ShowsAtTheCorners(X11TestScreen& screen, unsigned long window, const Rgba& colour)
{
    const std::pair<int32_t, int32_t> corners[] = {{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}};
    for (const auto& [x, y] : corners)
        if (ColourDistance(screen.ScreenPixel(window, x, y), colour) > 6)
            return false;
    return true;
}

// What the window lost (covered, cleared) comes back: the host asks the
// control to paint it again, which paints its page while it loads.
TEST(HostWindowExposeTest, ThePageIsPaintedAgainWhenTheWindowIsExposed)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
    ScopedTuvikRoot root;
    TempDirectory directory;
    // The load never ends: the control shows its page all along.
    LoopbackHttpServer server;
    server.Serve("/show.qx", LoopbackHttpServer::Stalling(ReadFileBytes(WriteEchoingPresentation(directory.GetPath())), 64));
    HostInWindow host(server.UrlFor("/show.qx"), kWidth, kHeight);
    const unsigned long window = host.WaitUntilShown();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    X11TestScreen screen;
    ASSERT_TRUE(screen.Open());
    const Rgba page = PageFill();
    const auto shows = [&](const Rgba& colour) { return ShowsAtTheCorners(screen, window, colour); };
    ASSERT_TRUE(WaitUntil([&] { return shows(page); })) << "the page was never painted";

    Display* display = screen.Display();
    ASSERT_TRUE(WaitUntil([&] {
        PaintBlack(display, window, false);
        return shows(Rgba{0, 0, 0, 255});
    }));
    // Cleared with exposures, as a window that covered it going away.
    XClearArea(display, window, 0, 0, 0, 0, True);
    XFlush(display);
    EXPECT_TRUE(WaitUntil([&] { return shows(page); })) << "the exposed window stays blank";
}

// The title of the top-level window that holds the window; empty when
// none has one.
std::string TopLevelTitle(Display* display, unsigned long window)
{
    for (Window at = window; at != 0;) {
        char* name = nullptr;
        if (XFetchName(display, at, &name) && name) {
            const std::string title = name;
            XFree(name);
            return title;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, at, &root, &parent, &children, &count))
            return "";
        if (children)
            XFree(children);
        at = parent == root ? 0 : parent;
    }
    return "";
}

// A presentation that cannot be read is the page's failure, not the
// control's: the window stays, its title says so, until the user closes it.
TEST(HostWindowErrorPageTest, AFailedReadKeepsTheWindowAndItsTitleSaysSo)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
    ScopedTuvikRoot root;
    TempDirectory directory;
    directory.WriteFile("text.qx", "A line of text.\n");
    HostInWindow host(directory.FilePath("text.qx").string(), kWidth, kHeight);
    const unsigned long window = host.WaitUntilShown();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    ASSERT_TRUE(host.NextLine("onProgress: 4 ")) << testing::PrintToString(host.Seen());
    ASSERT_TRUE(host.NextLine("tuvik-host: nothing was loaded; the window stays until it is closed"))
        << testing::PrintToString(host.Seen());
    X11TestScreen screen;
    ASSERT_TRUE(screen.Open());
    EXPECT_TRUE(WaitUntil([&] { return TopLevelTitle(screen.Display(), window).find("failed to load") != std::string::npos; }))
        << TopLevelTitle(screen.Display(), window);
    EXPECT_EQ(host.CloseWithEscape(), 2);
}

// A load that fails leaves the control's error page in the window until
// the user closes it; a click on the page asks for the error-help page.
TEST(HostWindowErrorPageTest, AFailedLoadKeepsTheErrorPageOnScreenAndAClickOpensTheHelp)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
    ScopedTuvikRoot root;
    TempDirectory directory;
    HostInWindow host(directory.FilePath("missing.qx").string(), kWidth, kHeight);
    const unsigned long window = host.WaitUntilShown();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    ASSERT_TRUE(host.NextLine("tuvik-host: showing the control's error page")) << testing::PrintToString(host.Seen());
    X11TestScreen screen;
    ASSERT_TRUE(screen.Open());
    const auto showsThePage = [&] { return ShowsAtTheCorners(screen, window, PageFill()); };
    ASSERT_TRUE(WaitUntil(showsThePage)) << "the error page was never painted";

    X11InputSender sender(window);
    ASSERT_TRUE(sender.IsOpen());
    sender.LeftButton(kWidth / 2, kHeight / 2, true);
    sender.LeftButton(kWidth / 2, kHeight / 2, false);
    const std::optional<std::string> navigation = host.NextLine("navigate: ");
    ASSERT_TRUE(navigation) << testing::PrintToString(host.Seen());
    EXPECT_NE(navigation->find("/client/error/clienterrorhelp.php3?lang=en&vers="), std::string::npos) << *navigation;
    EXPECT_NE(navigation->find("&id=80044E37 "), std::string::npos) << *navigation;
    EXPECT_NE(navigation->find(" _TuvikClientError_"), std::string::npos) << *navigation;
    // Still there after the click, until the user closes it.
    EXPECT_TRUE(showsThePage());
    EXPECT_EQ(host.CloseWithEscape(), 2);
}

// A window answers while its presentation's load waits on a server that
// never answers: the escape key ends the run at once, as closed (0),
// whether the load is still connecting or its body stalled.
TEST(HostWindowLoadTest, EscapeEndsTheRunWhileALoadWaits)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
    ScopedTuvikRoot root;
    LoopbackHttpServer server;
    server.Serve("/silent.qx", LoopbackHttpServer::Silent());
    LoopbackHttpServer::Reply headersOnly = LoopbackHttpServer::Body(std::string(4096, 'x'));
    headersOnly.held = LoopbackHttpServer::Reply::Hold::BeforeBody;
    server.Serve("/headers-only.qx", headersOnly);
    for (const char* path : {"/silent.qx", "/headers-only.qx"}) {
        SCOPED_TRACE(path);
        const size_t asked = server.GetRequests().size();
        HostInWindow host(server.UrlFor(path), kWidth, kHeight, {"--load-limit", "3600"});
        ASSERT_NE(host.WaitUntilShown(), 0u) << testing::PrintToString(host.Seen());
        ASSERT_TRUE(WaitUntil([&] { return server.GetRequests().size() > asked; }))
            << testing::PrintToString(host.Seen());
        EXPECT_EQ(host.CloseWithEscape(), 0) << testing::PrintToString(host.Seen());
        for (const std::string& line : host.Seen())
            EXPECT_EQ(line.rfind("tuvik-host: error:", 0), std::string::npos) << line;
    }
}

// A paused presentation's frame that the window lost comes back: the host
// asks the control to paint, which has the player draw its frame again
// (a paused player draws nothing of its own accord).
TEST(HostWindowExposeTest, APausedFrameIsDrawnAgainWhenTheWindowIsExposed)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
    ScopedTuvikRoot root;
    TempDirectory directory;
    HostInWindow host(WriteEchoingPresentation(directory.GetPath()).string(), kWidth, kHeight);
    // Losing the focus pauses the presentation on the frame it drew last.
    PausedByFocus paused;
    ASSERT_TRUE(PauseByTakingTheFocus(host, paused));
    const unsigned long window = paused.window;

    X11TestScreen screen;
    ASSERT_TRUE(screen.Open());
    const Rgba black{0, 0, 0, 255};
    const std::vector<std::pair<int32_t, int32_t>> points = {
        {kWidth / 4, kHeight / 4}, {kWidth / 2, kHeight / 2}, {kWidth * 3 / 4, kHeight * 3 / 4}};
    const auto shown = [&] {
        std::vector<Rgba> colours;
        for (const auto& [x, y] : points)
            colours.push_back(screen.ScreenPixel(window, x, y));
        return colours;
    };
    const auto showsOnly = [&](const std::vector<Rgba>& wanted) {
        const std::vector<Rgba> now = shown();
        for (size_t i = 0; i < now.size(); ++i)
            if (ColourDistance(now[i], wanted[i]) > 6)
                return false;
        return true;
    };
    // The presentation's dark blue background, drawn by the player.
    std::vector<Rgba> frame;
    ASSERT_TRUE(WaitUntil([&] {
        frame = shown();
        return std::all_of(frame.begin(), frame.end(), [&](const Rgba& c) { return ColourDistance(c, black) > 60; });
    })) << "the paused frame was never shown";

    // Blanked over the player's own window too, as by a window that covered it.
    Display* display = screen.Display();
    ASSERT_TRUE(WaitUntil([&] {
        PaintBlack(display, window, true);
        return showsOnly(std::vector<Rgba>(points.size(), black));
    }));
    // The expose such a window leaves behind when it goes.
    XEvent expose{};
    expose.xexpose.type = Expose;
    expose.xexpose.display = display;
    expose.xexpose.window = window;
    expose.xexpose.width = kWidth;
    expose.xexpose.height = kHeight;
    XSendEvent(display, window, False, ExposureMask, &expose);
    XFlush(display);
    EXPECT_TRUE(WaitUntil([&] { return showsOnly(frame); })) << "the exposed window stays blank";
    // The host closes through its window, which takes keys while it has the focus.
    paused.sender->Focus(true);
    EXPECT_TRUE(host.NextLine("state: 2")) << testing::PrintToString(host.Seen());
}

// How many pixels of the picture in its left and its right third are red.
std::pair<int32_t, int32_t> RedInTheOuterThirds(const PixelImage& image)
{
    std::pair<int32_t, int32_t> red{0, 0};
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            if (!Reddened(image.At(x, y)))
                continue;
            if (x * 3 < image.width)
                ++red.first;
            else if (x * 3 >= image.width * 2)
                ++red.second;
        }
    return red;
}

// The authors' guide's example in the host's window: the space bar, which
// the behavior staged under the root scene hears, sends the ball from the
// right of the box to its left.
TEST(FirstPresentationInTheHost, TheSpaceBarSendsTheBallToTheOtherSideOfTheBox)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
    ScopedTuvikRoot root;
    X11TestScreen screen;
    ASSERT_TRUE(screen.Open());
    const auto entry = std::find_if(SampleCatalog().begin(), SampleCatalog().end(), [](const SampleEntry& e) {
        return std::strcmp(e.fileName, "first-presentation.qx") == 0;
    });
    ASSERT_NE(entry, SampleCatalog().end());
    HostInWindow host(SamplePath(*entry), entry->width, entry->height);
    const unsigned long window = host.WaitUntilPresenting();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    const auto ballShows = [&](bool onTheLeft) {
        return WaitUntil([&] {
            const PixelImage image = screen.ScreenImage(window, entry->width, entry->height);
            if (image.bytes.empty())
                return false;
            const auto [left, right] = RedInTheOuterThirds(image);
            return onTheLeft ? left > 30 && right == 0 : right > 30 && left == 0;
        });
    };
    ASSERT_TRUE(ballShows(false)) << "the ball never showed right of the box";
    X11InputSender sender(window);
    ASSERT_TRUE(sender.IsOpen());
    sender.Key(XK_space, 0, true);
    sender.Key(XK_space, 0, false);
    EXPECT_TRUE(ballShows(true)) << "the ball stays right of the box";
}

// The interactive sample in the host's window, read back from the screen.
class InteractiveInTheHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
        ASSERT_TRUE(screen.Open());
    }

    PixelImage Shown() { return screen.ScreenImage(window, entry.width, entry.height); }
    // Polls what the window shows until the condition holds; the bound only
    // turns a broken build's hang into a failure.
    bool ShowsSoon(const std::function<bool(const PixelImage&)>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
            if (const PixelImage image = Shown(); !image.bytes.empty() && condition(image))
                return true;
        return false;
    }
    // The box turns every frame: each change of the picture is a frame.
    bool FramesPass(int32_t count)
    {
        PixelImage last = Shown();
        for (int32_t i = 0; i < count; ++i) {
            if (!ShowsSoon([&](const PixelImage& now) { return CountChangedPixels(last, now) > 0; }))
                return false;
            last = Shown();
        }
        return true;
    }
    void ClickAt(const SamplePoint& point)
    {
        const int32_t x = static_cast<int32_t>(point.x * float(entry.width));
        const int32_t y = static_cast<int32_t>(point.y * float(entry.height));
        sender->Motion(x, y);
        // The hover follows the pointer at each frame.
        ASSERT_TRUE(FramesPass(2));
        sender->LeftButton(x, y, true);
        sender->LeftButton(x, y, false);
    }
    void PressKey(unsigned long symbol)
    {
        sender->Key(symbol, 0, true);
        sender->Key(symbol, 0, false);
    }

    ScopedTuvikRoot root;
    X11TestScreen screen;
    const SampleEntry& entry = InteractiveEntry();
    unsigned long window = 0;
    std::unique_ptr<X11InputSender> sender;
};

TEST_F(InteractiveInTheHost, AClickOnTheBoxChangesItsPaintAndTheArrowKeysSlideTheCamera)
{
    HostInWindow host(SamplePath(entry), entry.width, entry.height);
    window = host.WaitUntilPresenting();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    sender = std::make_unique<X11InputSender>(window);
    ASSERT_TRUE(sender->IsOpen());
    const SamplePoint centre{0.5f, 0.5f};
    const Rgba background = ToRgba(entry.background);
    ASSERT_TRUE(ShowsSoon([&](const PixelImage& image) { return Grey(PixelAtSamplePoint(image, centre)); }));

    ClickAt(centre);
    EXPECT_TRUE(ShowsSoon([&](const PixelImage& image) { return Reddened(PixelAtSamplePoint(image, centre)); }));
    ClickAt(centre);
    EXPECT_TRUE(ShowsSoon([&](const PixelImage& image) { return Grey(PixelAtSamplePoint(image, centre)); }));

    // Right slides the camera right: the box shows left of the centre.
    PressKey(XK_Right);
    const SamplePoint moved = BoxCentreAfterSlide(entry, InteractiveSample::kCameraStep);
    EXPECT_TRUE(ShowsSoon([&](const PixelImage& image) {
        return ColourDistance(PixelAtSamplePoint(image, centre), background) < kSampleDrawnDistance &&
               Grey(PixelAtSamplePoint(image, moved));
    }));
}

} // namespace
