#include "Common/Code/Utf8.h"
#include "Core/Component/Behavior.h"
#include "Hosts/Browser/ConsolePlayerHost.h"
#include "Hosts/Browser/HeadlessRenderContext.h"
#include "Hosts/Browser/HostWindow.h"
#include "Hosts/Browser/HostWindowPump.h"
#include "Hosts/Browser/X11CursorShapes.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleWriter.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/PlayerTestSupport.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/X11InputSender.h"

#include <X11/X.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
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
        u"function onKeyDown(e) { output('down ' + e.keyCode + ' ' + e.shift); }\n"
        u"function onChar(e) { output('char ' + e.keyChar); }\n"
        u"function onKeyUp(e) { output('up ' + e.keyCode); }\n"
        u"function onMouseDown(e) { output('press ' + e.positionX + ',' + e.positionY); mouse.cursor = 3; }\n"
        u"function onMouseUp(e) { output('release ' + e.positionX + ',' + e.positionY); }\n"));
}

// The host's console, with what scripts say kept for the test to read.
class ListeningHost : public ConsolePlayerHost {
public:
    ListeningHost() : ConsolePlayerHost(console_) {}
    void DebugOutput(const char16_t* text) override
    {
        ConsolePlayerHost::DebugOutput(text);
        std::lock_guard hold(lock_);
        heard_.push_back(Utf16ToUtf8Lossy(std::u16string_view(text)));
    }
    // What scripts said that starts with one of the prefixes, in order.
    Lines Heard(const std::vector<std::string>& prefixes) const
    {
        std::lock_guard hold(lock_);
        Lines kept;
        for (const std::string& line : heard_)
            for (const std::string& prefix : prefixes)
                if (line.rfind(prefix, 0) == 0) {
                    kept.push_back(line);
                    break;
                }
        return kept;
    }

private:
    std::ostringstream console_;
    mutable std::mutex lock_;
    Lines heard_;
};

class HostWindowInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
        // Never mapped: it hides no window another test reads back.
        ASSERT_TRUE(window.Open(kWidth, kHeight, "input test", false));
        SampleEntry probe;
        probe.fileName = "input-probe.qx";
        probe.build = BuildInputProbe;
        probe.width = kWidth;
        probe.height = kHeight;
        const std::string path = SampleWriter().Write(probe, directory.GetPath()).string();

        UseSoftwareGL();
        PlayerOptions options;
        options.renderContextFactory = [](int32_t) { return std::make_unique<HeadlessRenderContext>(); };
        player.reset(CreatePlayer(std::move(options)));
        ASSERT_TRUE(player->OnCreate(nullptr, &host));
        created = true;
        static int offscreen = 0;
        Rect client = window.ClientRect();
        ASSERT_TRUE(player->SetWindow(&offscreen, &client));
        const std::string url = "file://" + path;
        ASSERT_NE(player->Load(WideString(url.c_str()).GetText(), 0), 0);
        player->Play();
        ASSERT_TRUE(host.WaitFor([](const ConsolePlayerHost::Status& s) { return s.activeId != 0 || s.Failed(); },
                                 std::chrono::seconds(60)));
        ASSERT_FALSE(host.GetStatus().Failed());
        pump = std::make_unique<HostWindowPump>(window, *player, host);
        // Input before the scripts' first frame may find their events not
        // yet enabled: the first update says they run.
        ASSERT_TRUE(PumpUntil([&] { return !host.Heard({"at "}).empty(); }));
    }
    void TearDown() override
    {
        pump.reset();
        if (created)
            player->Destroy();
        player.reset();
    }

    // Runs the host's loop until the condition holds; the bound only turns
    // a broken build's hang into a failure.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (!pump->Step(10))
                return false;
        }
        return true;
    }
    bool PumpUntilHeard(const std::vector<std::string>& prefixes, size_t count)
    {
        return PumpUntil([&] { return host.Heard(prefixes).size() >= count; });
    }

    TempDirectory directory;
    HostWindow window;
    ListeningHost host;
    PlayerPtr player;
    bool created = false;
    std::unique_ptr<HostWindowPump> pump;
};

TEST_F(HostWindowInputTest, KeysReachTheScriptsAsKeyEventsWithTheirCodesAndCharacters)
{
    X11InputSender sender(reinterpret_cast<uintptr_t>(window.Handle()));
    ASSERT_TRUE(sender.IsOpen());
    struct Press {
        unsigned long symbol;
        unsigned int state;
    };
    const Press presses[] = {{XK_a, 0}, {XK_a, ShiftMask}, {XK_Left, 0}, {XK_7, 0}};
    for (const Press& press : presses) {
        sender.Key(press.symbol, press.state, true);
        sender.Key(press.symbol, press.state, false);
    }
    const Lines expected = {"down 65 false", "char a",         "up 65",   "down 65 true",   "char A", "up 65",
                            "down 105 false", "up 105",        "down 55 false", "char 7", "up 55"};
    const std::vector<std::string> keys = {"down ", "char ", "up "};
    EXPECT_TRUE(PumpUntilHeard(keys, expected.size()));
    EXPECT_EQ(host.Heard(keys), expected) << testing::PrintToString(host.Heard({""}));
}

TEST_F(HostWindowInputTest, TheMouseMovesPressesAndLeavesAndTheScriptsCursorIsShown)
{
    X11InputSender sender(reinterpret_cast<uintptr_t>(window.Handle()));
    ASSERT_TRUE(sender.IsOpen());
    sender.Motion(40, 30);
    EXPECT_TRUE(PumpUntil([&] { return host.Heard({"at 40,30"}).size() == 1; }));
    EXPECT_EQ(window.GetCursor(), 0);

    sender.LeftButton(50, 60, true);
    sender.LeftButton(52, 61, false);
    // Leaving the window with the button up releases it again, outside.
    sender.Leave();
    const std::vector<std::string> buttons = {"press ", "release "};
    EXPECT_TRUE(PumpUntilHeard(buttons, 3));
    EXPECT_EQ(host.Heard(buttons), (Lines{"press 50,60", "release 52,61", "release -1,-1"}));
    EXPECT_TRUE(PumpUntil([&] { return host.Heard({"at -1,-1"}).size() >= 1; }));
    // The press chose the cross: the window shows it.
    EXPECT_TRUE(PumpUntil([&] { return window.GetCursor() == 3; }));
}

TEST(X11CursorShapesTest, EachCursorNumberHasItsShape)
{
    struct Case {
        int32_t cursor;
        int32_t shape;
    };
    const Case cases[] = {
        {0, XC_left_ptr},   {1, X11CursorShapes::kHidden}, {2, XC_left_ptr},           {3, XC_crosshair},
        {6, XC_question_arrow}, {7, XC_xterm},            {8, XC_X_cursor},            {9, XC_fleur},
        {11, XC_sb_v_double_arrow}, {13, XC_sb_h_double_arrow}, {14, XC_watch},
        {15, X11CursorShapes::kNone}, {-1, X11CursorShapes::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11CursorShapes::ShapeOf(c.cursor), c.shape) << c.cursor;
}

TEST(HostWindowCursorTest, TheWindowShowsEveryCursorNumberAndIgnoresOthers)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
    HostWindow window;
    ASSERT_TRUE(window.Open(kWidth, kHeight, "cursor test", false));
    // An X request the server refuses ends the program here.
    for (int32_t cursor = 0; cursor < X11CursorShapes::kCursorCount; ++cursor) {
        window.SetCursor(cursor);
        EXPECT_EQ(window.GetCursor(), cursor);
    }
    window.SetCursor(1);
    window.SetCursor(X11CursorShapes::kCursorCount);
    window.SetCursor(-1);
    EXPECT_EQ(window.GetCursor(), 1);
}

TEST(ConsolePlayerHostCursorTest, KeepsTheLastCursorNumberAndIgnoresOthers)
{
    std::ostringstream console;
    ConsolePlayerHost host(console);
    EXPECT_EQ(host.GetCursor(), 0);
    EXPECT_TRUE(host.SetCursor(14));
    EXPECT_EQ(host.GetCursor(), 14);
    EXPECT_TRUE(host.SetCursor(15));
    EXPECT_TRUE(host.SetCursor(-3));
    EXPECT_EQ(host.GetCursor(), 14);
}

} // namespace
