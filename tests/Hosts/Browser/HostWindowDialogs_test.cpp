// The page host in its window while a script's dialog is up: the time the
// user takes is not the script's, and closing the window ends the dialog and
// the run.
#include "Core/Component/Behavior.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleCatalog.h"
#include "samples/SampleWriter.h"
#include "Core/ScriptEngine/ScriptLimits.h"
#include "tests/support/PipedChildProcess.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11InputSender.h"
#include "tests/support/X11TestScreen.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kDialogWindowWidth = 160;
constexpr int32_t kDialogWindowHeight = 120;
// The script watchdog's bound on a run, and the coarse clock it reads.
constexpr std::chrono::milliseconds kScriptRunLimit{ScriptLimits{}.runTimeMs};
constexpr std::chrono::milliseconds kWatchdogClockGrain{100};

// Asks once, in its first frame, and says what it was answered.
void BuildAskingScript(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Asking", kDialogWindowWidth, kDialogWindowHeight, Color(0.0f, 0.0f, 0.0f, 1.0f));
    builder.Stage(builder.NewBehavior(u"Asking", u"var asked = false;\n"
                                                 u"function onUpdate(e) {\n"
                                                 u"  if (asked) return;\n"
                                                 u"  asked = true;\n"
                                                 u"  var answer = confirm('sure?');\n"
                                                 u"  output('went on ' + answer);\n"
                                                 u"}\n"));
}

// Alerts in every frame: without a close that ends the dialog, the user
// could never leave.
void BuildAlertingScript(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Alerting", kDialogWindowWidth, kDialogWindowHeight, Color(0.0f, 0.0f, 0.0f, 1.0f));
    builder.Stage(builder.NewBehavior(u"Alerting", u"function onUpdate(e) { alert('again'); }\n"));
}

// tuvik-host in its window, not cooperative (the dialog taking the focus
// pauses nothing), with the script error boxes on, so that a stopped script
// says so; read line by line.
class HostWithDialogs {
public:
    explicit HostWithDialogs(const std::string& presentation)
        : host_({TUVIK_HOST_PATH, "--size",
                 std::to_string(kDialogWindowWidth) + "x" + std::to_string(kDialogWindowHeight), "--script-errors",
                 "--param", "CooperativeMode=0", presentation})
    {
    }

    // The first line that starts with one of the prefixes; none at the end of
    // the output.
    std::optional<std::string> NextOf(const std::vector<std::string>& prefixes)
    {
        while (std::optional<std::string> line = host_.ReadLine()) {
            seen_.push_back(*line);
            for (const std::string& prefix : prefixes)
                if (line->rfind(prefix, 0) == 0)
                    return line;
        }
        return std::nullopt;
    }
    // The host's window, once it told it.
    unsigned long Window()
    {
        const std::string prefix = "tuvik-host: window ";
        const std::optional<std::string> line = NextOf({prefix});
        return line ? std::stoul(line->substr(prefix.size())) : 0;
    }
    int Wait() { return host_.CloseInputAndWait(); }
    const std::vector<std::string>& Seen() const { return seen_; }

private:
    PipedChildProcess host_;
    std::vector<std::string> seen_;
};

class HostWindowDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
        ASSERT_TRUE(screen.Open()) << screen.Failure();
    }

    std::string Write(const char* fileName, void (*build)(SampleBuilder&))
    {
        SampleEntry entry;
        entry.fileName = fileName;
        entry.build = build;
        entry.width = kDialogWindowWidth;
        entry.height = kDialogWindowHeight;
        return SampleWriter().Write(entry, directory.GetPath()).string();
    }

    // The dialog with the title, once it is on the screen; 0 when it never
    // came.
    uint64_t DialogTitled(const std::string& title)
    {
        uint64_t box = 0;
        WaitUntil([&] { return (box = screen.WindowTitled(title)) != 0; });
        return box;
    }

    ScopedTuvikRoot root;
    TempDirectory directory;
    X11TestScreen screen;
};

// The user answers only once the script, had the wait counted, would have
// run past its bound: it goes on with the user's answer, told in the
// question's line.
TEST_F(HostWindowDialogsTest, AQuestionAnsweredAfterTheScriptsRunLimitLetsItsScriptGoOnWithTheAnswer)
{
    HostWithDialogs host(Write("asking.qx", BuildAskingScript));
    ASSERT_NE(host.Window(), 0u) << testing::PrintToString(host.Seen());
    const uint64_t box = DialogTitled("Tuvik Script Confirm");
    ASSERT_NE(box, 0u) << "no dialog on the screen: " << testing::PrintToString(host.Seen());
    // The script waits since before the dialog came: past this, its run
    // would be over its bound.
    std::this_thread::sleep_for(kScriptRunLimit + kWatchdogClockGrain);
    X11InputSender keys(box);
    ASSERT_TRUE(keys.IsOpen());
    keys.Focus(true);
    keys.Key(XK_o, Mod1Mask, true);
    keys.Key(XK_o, Mod1Mask, false);
    const std::optional<std::string> answered = host.NextOf({"confirm: ", "script error: "});
    EXPECT_EQ(answered, "confirm: sure? -> yes") << testing::PrintToString(host.Seen());
    const std::optional<std::string> after = host.NextOf({"output: ", "script error: "});
    EXPECT_EQ(after, "output: went on true") << testing::PrintToString(host.Seen());
}

// The window's close while a dialog is up ends the dialog, refuses the ones
// the script asks for next, and ends the run.
TEST_F(HostWindowDialogsTest, ClosingTheWindowWhileADialogIsUpEndsTheRun)
{
    HostWithDialogs host(Write("alerting.qx", BuildAlertingScript));
    const unsigned long window = host.Window();
    ASSERT_NE(window, 0u) << testing::PrintToString(host.Seen());
    ASSERT_NE(DialogTitled("Tuvik Script Alert"), 0u) << "no dialog on the screen: "
                                                      << testing::PrintToString(host.Seen());
    X11InputSender sender(window);
    ASSERT_TRUE(sender.IsOpen());
    sender.AskToClose();
    EXPECT_EQ(host.Wait(), 0) << testing::PrintToString(host.Seen());
    EXPECT_EQ(screen.WindowTitled("Tuvik Script Alert"), 0u);
}

} // namespace
