/*
 * Runs the control program as a child process and judges it by its exit code and the text it
 * prints. The first tests need no display: they cover the help, command-line mistakes, applets
 * that cannot be loaded, the message order of a listing and sheets that fail. The
 * TuvikControlSheetTest cases mostly hand the program a script of sheet steps, then look at its
 * output and at the store. The test and the programs it starts share the registry root the fixture
 * sets up, so values are stored before a run and checked after it.
 */
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Gui/GtkSession.h"
#include "Client/Support/FileVersionText.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/VersionRecords.h"
#include "Client/Control/TuvikClientIds.h"
#include "tests/support/HostProcess.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/StoredPreferences.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// The arguments are one command-line string, so a path goes through Quoted and an empty argument
// is written as ''.
HostRun RunControl(const std::string& arguments)
{
    return RunProgram(TUVIK_CONTROL_PATH, arguments);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(TuvikControlTest, HelpNamesTheOptionsTheTestHookAndTheExitCodes)
{
    const HostRun run = RunControl("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"--applet PATH", "--list", "--script FILE", "TUVIK_APPLET_SCRIPT", "Exit codes"})
        EXPECT_TRUE(Contains(run.output, part)) << part << "\n" << run.output;
}

TEST(TuvikControlTest, SaysWhyItCannotDriveAnApplet)
{
    TempDirectory directory;
    const std::string notALibrary = directory.WriteFile("libnot.so", "plain text").string();
    // Exit code 3 is for a file that does not load, whether it is missing or not a library, and 4
    // for a library that loads but lacks the CPlApplet entry, as the engine does. The messages for
    // 3 are matched up to the colon, after which the reason follows.
    const struct {
        std::string arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"--applet " + Quoted(directory.FilePath("missing/libQxprefs.so").string()), 3,
         "tuvik-control: cannot load the applet " + directory.FilePath("missing/libQxprefs.so").string() + ": "},
        {"--applet " + Quoted(notALibrary), 3, "tuvik-control: cannot load the applet " + notALibrary + ": "},
        {"--applet " + Quoted(TUVIK_ENGINE_LIBRARY_PATH), 4,
         std::string("tuvik-control: ") + TUVIK_ENGINE_LIBRARY_PATH + " has no CPlApplet export"},
    };
    for (const auto& test : cases) {
        const HostRun run = RunControl(test.arguments);
        EXPECT_EQ(run.exitCode, test.exitCode) << test.arguments << "\n" << run.output;
        EXPECT_TRUE(Contains(run.output, test.message)) << test.arguments << "\n" << run.output;
        // CPL_INIT is the first message an applet gets, so its absence shows that the run ended
        // before talking to one.
        EXPECT_FALSE(Contains(run.output, "CPL_INIT 0:")) << test.arguments;
    }
}

// A command line it cannot use is all the run prints: the mistake and where
// the options are told, in one line; no applet is loaded.
TEST(TuvikControlTest, ABadCommandLineIsToldInOneLineThatPointsToTheHelp)
{
    // An empty path counts as none, and a mistake after a good option still stops the run: --list
    // extra must not list.
    const struct {
        const char* arguments;
        const char* mistake;
    } cases[] = {
        {"--applet", "--applet needs a path"},
        {"--script ''", "--script needs a path"},
        {"--frobnicate", "unknown option --frobnicate"},
        {"-l", "unknown option -l"},
        {"--list extra", "unexpected argument extra"},
    };
    for (const auto& c : cases) {
        const HostRun run = RunControl(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output, std::string("tuvik-control: ") + c.mistake + " (see tuvik-control --help)\n")
            << c.arguments;
    }
}

TEST(TuvikControlTest, ListsTheAppletBesideItselfThroughItsMessagesInOrder)
{
    const HostRun run = RunControl("--list");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Each message line ends in the applet's answer. CPL_GETCOUNT answers 1, so entry 0 is the one
    // inquired about and stopped, and CPL_EXIT comes last. The path is normalized because the
    // built-in one may hold parts such as "..".
    const std::string expected = "applet: " + std::filesystem::path(TUVIK_APPLET_PATH).lexically_normal().string() +
                                 "\n"
                                 "CPL_INIT 0: 1\n"
                                 "CPL_GETCOUNT 0: 1\n"
                                 "CPL_INQUIRE 0: 0\n"
                                 "CPL_NEWINQUIRE 0: 0\n"
                                 "entry 0: Tuvik Client - Preferences and statistics for Tuvik Client\n"
                                 "CPL_STOP 0: 0\n"
                                 "CPL_EXIT 0: 0\n";
    EXPECT_EQ(run.output, expected);
}

// The double-click is answered either way; what the sheet could not do ends
// the run with its reason and its own code.
TEST(TuvikControlTest, ASheetThatCannotBeShownOrScriptedEndsTheRunWithTheReason)
{
    TempDirectory directory;
    const std::string unknownStep = directory.WriteFile("bad.txt", "dump\nwave\n").string();
    const std::string missing = directory.FilePath("missing.txt").string();
    // Nothing here skips without a display, so the script's mistakes must be reported on such a
    // machine too. The last case makes that state itself by removing both display variables from
    // the child.
    const struct {
        std::string arguments;
        std::string environment;
        std::string reason;
    } cases[] = {
        {"--script " + Quoted(unknownStep), "", "the script " + unknownStep + ": line 2: unknown step \"wave\"\n"},
        {"--script " + Quoted(missing), "", "the script " + missing + ": it cannot be read: "},
        {"", "env -u DISPLAY -u WAYLAND_DISPLAY", "no display to show the sheet on\n"},
    };
    for (const auto& c : cases) {
        const HostRun run = RunProgram(TUVIK_CONTROL_PATH, c.arguments, c.environment);
        EXPECT_EQ(run.exitCode, 6) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(Contains(run.output, "tuvik-control: the applet's sheet failed: " + c.reason))
            << c.arguments << "\n" << run.output;
        EXPECT_TRUE(Contains(run.output, "CPL_DBLCLK 0: 0\nCPL_STOP 0: 0\nCPL_EXIT 0: 0\n")) << run.output;
    }
}

// Gives each test a store root and a script folder of its own, and skips the test without a
// display, since a scripted run needs one for the sheet too.
class TuvikControlSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureGtk())
            GTEST_SKIP() << "no display";
    }

    ScopedTuvikRoot root_;
    TempDirectory directory_;
};

TEST_F(TuvikControlSheetTest, TheDoubleClickedSheetShowsTheStoreAndWritesItsChangesBack)
{
    ASSERT_TRUE(SetClassesRootText("CLSID\\" + GuidText(CLSID_TuvikClient2) + "\\InprocServer32", "",
                                   TUVIK_ENGINE_LIBRARY_PATH));
    ASSERT_TRUE(PrefSetDword(kPrefMinTimePerFrame, 40));
    // Seeds the choice as off, which the first dump must show as 0 for 1000. The script then turns
    // it on, and on is stored by removing the value, so it is missing at the end.
    ASSERT_TRUE(PrefSetString(kPrefAutomaticallyUpdate, "0"));
    const std::string exported = directory_.FilePath("capabilities.txt").string();
    // The order of steps matters: the dumps of 1000 and 1027 come before their set, so they print
    // the seeded 0 and 40. The debug-page step precedes the use of the Debug page, save-as gives
    // the file name before click 1024, and ok comes last because it saves.
    const std::string script = directory_
                                   .WriteFile("script.txt", "debug-page\ndump\nset 1000 1\n"
                                                            "page Components\ndump\n"
                                                            "page System\nsave-as " + exported + "\nclick 1024\n"
                                                            "page Debug\ndump\nset 1027 25\nset 1029 1\nok\n")
                                   .string();
    const HostRun run = RunControl("--script " + Quoted(script));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "Sheet: Tuvik Client Control Panel (" TUVIK_PROJECT_VERSION_TEXT ")\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "Preferences 1000 (Automatically check for updates): 0\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "Components 1001 row: libQxengine.so | " TUVIK_PROJECT_VERSION_TEXT " | "))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "Components 1001 row: libQxprefs.so | " TUVIK_PROJECT_VERSION_TEXT " | "))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "Debug 1027 (Min Time Per Frame): 40\n")) << run.output;
    // The sheet closes before the double-click is answered.
    EXPECT_TRUE(Contains(run.output, "Debug 1029 (User): 0\nDebug 1030 (Content): 0\nDebug 1031 (Debug): 0\nCPL_DBLCLK 0: 0\n")) << run.output;

    EXPECT_TRUE(IsPreferenceMissing(kPrefAutomaticallyUpdate));
    EXPECT_EQ(StoredPreferenceNumber(kPrefMinTimePerFrame), 25u);
    // Setting 1029, the option labelled User, is what stores the context menu as 1.
    EXPECT_EQ(StoredPreferenceNumber(kPrefContextMenu), 1u);
    const std::string capabilities = TempDirectory::ReadFile(exported);
    // Searching back from position 0 can match there alone, so this checks how the text begins.
    EXPECT_EQ(capabilities.rfind("Operating System: ", 0), 0u) << capabilities;
    EXPECT_TRUE(Contains(capabilities, "\r\nTotal Physical RAM: ")) << capabilities;
    EXPECT_EQ(capabilities.substr(capabilities.size() - 2), "\r\n");
}

TEST_F(TuvikControlSheetTest, AStepTheSheetCannotDoEndsTheRunWithoutSaving)
{
    // The change to 1013 comes before the step that fails, and ok is not reached, so the
    // preference must still be missing: a set changes the sheet and leaves the store alone until
    // ok.
    const std::string script = directory_.WriteFile("script.txt", "set 1013 1\npage Nonsense\nok\n").string();
    const HostRun run = RunControl("--script " + Quoted(script));
    EXPECT_EQ(run.exitCode, 6) << run.output;
    EXPECT_TRUE(Contains(run.output, "tuvik-control: the applet's sheet failed: no page Nonsense\n")) << run.output;
    EXPECT_TRUE(IsPreferenceMissing(kPrefEnableScriptDebugger));
}
// The page host's registration of the engine stands for its install: the
// sheet's version line, <Unknown> before it, then names the version the
// engine library carries, which the control's About item shows.
TEST_F(TuvikControlSheetTest, TheSheetShowsTheVersionOfTheEngineTheHostRegistered)
{
    // One script serves both runs, so the registration between them is what changes the version
    // line.
    const std::string script = directory_.WriteFile("script.txt", "dump\nok\n").string();
    const HostRun before = RunControl("--script " + Quoted(script));
    ASSERT_EQ(before.exitCode, 0) << before.output;
    EXPECT_TRUE(Contains(before.output, "Preferences 1015: Client Version: <Unknown>\n")) << before.output;

    const HostRun registered = RunProgram(TUVIK_HOST_PATH, "--register");
    ASSERT_EQ(registered.exitCode, 0) << registered.output;
    // Ties the expected text to the library file itself, whose version the sheet must show after
    // the registration.
    NarrowString library;
    ASSERT_TRUE(GetFileVersionText(TUVIK_ENGINE_LIBRARY_PATH, library));
    EXPECT_EQ(library.View(), TUVIK_PROJECT_VERSION_TEXT);

    const HostRun after = RunControl("--script " + Quoted(script));
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_TRUE(Contains(after.output, "Preferences 1015: Client Version: " TUVIK_PROJECT_VERSION_TEXT "\n"))
        << after.output;
}

// An installed client's record is the installer's downgrade check: the
// host's registration of a build leaves it as it was.
TEST_F(TuvikControlSheetTest, TheHostsRegistrationKeepsTheVersionAnInstallRecorded)
{
    // The seeded version has to differ from TUVIK_PROJECT_VERSION_TEXT, or an overwrite by the
    // registration would go unseen.
    ASSERT_TRUE(SetCurrentVersion("2.0.0.9"));
    const HostRun registered = RunProgram(TUVIK_HOST_PATH, "--register");
    ASSERT_EQ(registered.exitCode, 0) << registered.output;
    NarrowString recorded;
    ASSERT_TRUE(GetCurrentVersion(recorded));
    EXPECT_EQ(recorded.View(), "2.0.0.9");
}

}  // namespace
