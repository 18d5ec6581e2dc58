/*
 * Drives the preferences sheet with scripts and checks what it prints and what it leaves in the
 * preference store. A test usually seeds some preferences, passes a script to RunScript, which
 * parses it and runs the sheet with hooks that collect printed lines and screenshot names, and
 * then reads the lines or the store back. Ids belong to a page: 1010 is a text on Preferences and
 * a check box value on Debug, so a step acts on the page shown last. Scripts that need the Debug
 * page ask for it with debug-page before they name it.
 */
#include "ControlPanel/AppletSheet.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Gui/GtkSession.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/VersionRecords.h"
#include "Client/Control/TuvikClientIds.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/StoredPreferences.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestArtifacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {
class PrefsSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without a display
        // reports skipped tests and not failures of the sheet.
        if (!EnsureGtk())
            GTEST_SKIP() << "no display";
    }

    // Runs the sheet on the script; what it printed.
    std::vector<std::string> RunScript(const std::string& script)
    {
        // Parsing uses EXPECT, so a bad script is reported with its reason and the function can
        // still return its vector; ASSERT cannot be used in a function that returns a value.
        std::vector<SheetStep> steps;
        std::string error;
        EXPECT_TRUE(ParseSheetScript(script, steps, error)) << error;
        std::vector<std::string> lines;
        SheetScriptHooks hooks;
        // Captures the local vector by reference, which holds because the sheet runs to its end
        // inside this function.
        hooks.print = [&lines](const std::string& line) { lines.push_back(line); };
        // The name is recorded before the save is tried, so the count of names tells how many
        // screenshot steps ran even when saving one fails.
        hooks.screenshot = [this](GtkWidget* window, const std::string& name) {
            screenshots_.push_back(name);
            EXPECT_TRUE(SaveWidgetScreenshot(window, name)) << name;
        };
        // An empty result means the script ran to its end; a step that cannot be done would return
        // its reason here instead.
        EXPECT_EQ(RunPrefsSheet(&steps, hooks), "");
        return lines;
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        // Compares whole lines, so a value with something added before or after it does not count
        // as found.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    // The tests expect preferences they never stored to be missing, so they need a store that
    // starts empty. A fixture object is built anew for each test, and this member with it.
    ScopedTuvikRoot root_;
    std::vector<std::string> screenshots_;
};

TEST_F(PrefsSheetTest, EveryPageShowsTheStoredValuesAsTextAndIsKeptAsAScreenshot)
{
    // Enters the engine library as the client's in-process server; the Components row checked
    // below is the one for this library.
    ASSERT_TRUE(SetClassesRootText("CLSID\\" + GuidText(CLSID_TuvikClient2) + "\\InprocServer32", "",
                                   TUVIK_ENGINE_LIBRARY_PATH));
    ASSERT_TRUE(SetCurrentVersion("<i>2.0.0.7</i>"));
    ASSERT_TRUE(PrefSetString(kPrefAutomaticallyUpdate, "0"));
    ASSERT_TRUE(PrefSetDword(kPrefEnableScriptDebugger, 1));
    // Lies above 2147483647, the largest signed 32-bit number, so the dump would show a negative
    // value if the sheet read it as signed.
    ASSERT_TRUE(PrefSetDword(kPrefUpdateInterval, 3000000000u));
    ASSERT_TRUE(PrefSetString(kPrefDebugUpdateUrl, "<b>http://updates.test/</b>"));
    // Selects between the radio buttons of the Debug page: 2 shows as 1031 (Debug) set and 1029
    // (User) clear.
    ASSERT_TRUE(PrefSetDword(kPrefContextMenu, 2));
    // A bit mask of log types: 0x21 is 1 + 32, so the rows GLOBAL (1) and PLAYER (32) are ticked
    // and CLIENT (2) is not.
    ASSERT_TRUE(PrefSetDword(kPrefTrackErrorTypes, 0x21));
    ASSERT_TRUE(PrefSetDword(kPrefLogLevel, 2));
    // The dump follows the page step because it prints the page then shown. Min Time Per Frame and
    // Register Components on Install are not seeded above, so their lines show the defaults 33 and
    // 1.
    const std::vector<std::string> lines =
        RunScript("debug-page\ndump\nscreenshot applet-preferences-page\n"
                  "page Components\ndump\nscreenshot applet-components-page\n"
                  "page System\ndump\nscreenshot applet-system-page\n"
                  "page Debug\ndump\nscreenshot applet-debug-page\ncancel\n");
    const std::string output = Joined(lines);
    // Each control's line: its page, id, label (a bare text has none) and value.
    const char* const shown[] = {
        // The test program carries no version, so the title stands alone.
        "Sheet: Tuvik Client Control Panel",
        // Markup in the store is shown as the characters it is made of.
        "Preferences 1015: Client Version: <i>2.0.0.7</i>",
        "Preferences 1000 (Automatically check for updates): 0",
        "Preferences 1013 (Enable Script Debugger): 1",
        "Preferences 1005 (For more information visit): https://www.tuvik.example/",
        "Preferences 1010: https://www.tuvik.example/",
        "Debug 1028 (Update Interval (days)): 3000000000",
        "Debug 1027 (Min Time Per Frame): 33",
        "Debug 1025 (Update URL): <b>http://updates.test/</b>",
        "Debug 1010 (Register Components on Install): 1",
        "Debug 1012 (Log Level): 2",
        "Debug 1031 (Debug): 1",
        "Debug 1029 (User): 0",
        "Debug 1032 (Log Types) row: 1 | GLOBAL | 1",
        "Debug 1032 (Log Types) row: 0 | CLIENT | 2",
        "Debug 1032 (Log Types) row: 1 | PLAYER | 32",
    };
    for (const char* line : shown)
        EXPECT_TRUE(Has(lines, line)) << line << "\n" << output;
    // These values depend on the machine or the build, so only the start of the row is compared,
    // within the joined text.
    for (const char* start : {"Components 1001 row: libQxengine.so | " TUVIK_PROJECT_VERSION_TEXT " | ",
                              "System 1002 row: Operating System | ", "System 1002 row: Total Physical RAM | "})
        EXPECT_NE(output.find(start), std::string::npos) << start << "\n" << output;
    // Stops here if a screenshot step was missed, since the loop below would otherwise pass over
    // fewer files without a word.
    ASSERT_EQ(screenshots_.size(), 4u);
    for (const std::string& name : screenshots_)
        EXPECT_GT(std::filesystem::file_size(TestArtifactPath(name + ".png")), 0u) << name;
}

TEST_F(PrefsSheetTest, OkWritesTheChangesOfTheShownPagesAndCancelWritesNothing)
{
    // One set of edits serves both runs, so the only difference between them is the closing step.
    // The text after "set 1025 " is empty, which clears the update URL.
    const std::string changes = "debug-page\nset 1000 1\nset 1013 1\npage Debug\nset 1028 14\nset 1025 \n"
                                "set 1030 1\nset 1032 CLIENT 0\nset 1032 RENDER 0\nset 1012 3\nset 1010 0\n";
    ASSERT_TRUE(PrefSetString(kPrefAutomaticallyUpdate, "0"));
    ASSERT_TRUE(PrefSetString(kPrefDebugUpdateUrl, "http://old.test/"));

    const std::vector<std::string> cancelled = RunScript(changes + "cancel\n");
    // Without a dump step nothing should be printed; a message box would show up here as a line.
    EXPECT_TRUE(cancelled.empty()) << Joined(cancelled);
    // The cancelled run must leave the seeded value and create no new ones, or the second run
    // would not start from the same store.
    EXPECT_TRUE(HasPreferenceText(kPrefAutomaticallyUpdate, "0"));
    EXPECT_TRUE(IsPreferenceMissing(kPrefUpdateInterval));
    EXPECT_TRUE(IsPreferenceMissing(kPrefContextMenu));

    const std::vector<std::string> applied = RunScript(changes + "ok\n");
    EXPECT_TRUE(applied.empty()) << Joined(applied);
    // Ticking automatic updates removes the value instead of storing 1: a missing value stands for
    // on, and "0" for off.
    EXPECT_TRUE(IsPreferenceMissing(kPrefAutomaticallyUpdate));
    EXPECT_EQ(StoredPreferenceNumber(kPrefEnableScriptDebugger), 1u);
    EXPECT_EQ(StoredPreferenceNumber(kPrefUpdateInterval), 14u);
    // An emptied URL is likewise removed, not stored as an empty text.
    EXPECT_TRUE(IsPreferenceMissing(kPrefDebugUpdateUrl));
    // Button 1030 stores 1, where the first test shows 2 for button 1031.
    EXPECT_EQ(StoredPreferenceNumber(kPrefContextMenu), 1u);
    // With no stored mask the types start ticked as 0xFFFF. Clearing CLIENT (0x02) and RENDER
    // (0x40) takes away 0x42, which leaves 0xFFBD.
    EXPECT_EQ(StoredPreferenceNumber(kPrefTrackErrorTypes), 0xFFBDu);
    EXPECT_EQ(StoredPreferenceNumber(kPrefLogLevel), 3u);
    // The check box and the preference have opposite senses: clearing 1010, Register Components on
    // Install, stores "1" under the no-register name.
    EXPECT_TRUE(HasPreferenceText(kPrefNoRegister, "1"));
    // The script never touches this control, yet its default is stored: OK writes the values of a
    // shown page whether or not they were edited.
    EXPECT_EQ(StoredPreferenceNumber(kPrefMinTimePerFrame), 33u);
}

TEST_F(PrefsSheetTest, PagesThatWereNeverShownAreNotWritten)
{
    // Asking for the Debug page with debug-page does not show it; only a page step does. Its
    // values therefore stay out of the store on OK.
    const std::vector<std::string> lines = RunScript("debug-page\nok\n");
    EXPECT_TRUE(lines.empty()) << Joined(lines);
    EXPECT_TRUE(IsPreferenceMissing(kPrefContextMenu));
    EXPECT_TRUE(IsPreferenceMissing(kPrefUpdateInterval));
    // The first page is always shown, so it is written.
    EXPECT_EQ(StoredPreferenceNumber(kPrefEnableScriptDebugger), 0u);
}

// A step that cannot be done ends the script there, closing the sheet
// without saving, and is the run's failure.
TEST_F(PrefsSheetTest, AStepThatCannotBeDoneEndsTheScriptWithItsReason)
{
    // Each script first ticks 1013 and ends with ok, so a run that went on after the failing step,
    // or saved while closing, would leave a stored value behind.
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        // Without Shift the sheet has no Debug page.
        {"set 1013 1\npage Debug\nok\n", "no page Debug"},
        {"set 1013 1\npage Nonsense\nok\n", "no page Nonsense"},
        {"set 1013 1\nclick 4242\nok\n", "no control 4242 on page Preferences"},
        {"set 1013 1\npage System\nselect 1002 No Such Row\nok\n", "no row No Such Row in 1002"},
    };
    for (const auto& c : cases) {
        // Calls the sheet directly because RunScript expects an empty failure text, while these
        // runs must return one. The scripts parse well; they fail only when the sheet carries them
        // out.
        std::vector<SheetStep> steps;
        std::string error;
        ASSERT_TRUE(ParseSheetScript(c.script, steps, error)) << error;
        std::vector<std::string> lines;
        SheetScriptHooks hooks;
        hooks.print = [&lines](const std::string& line) { lines.push_back(line); };
        EXPECT_EQ(RunPrefsSheet(&steps, hooks), c.failure) << c.script;
        EXPECT_TRUE(lines.empty()) << Joined(lines);
        // The OK after the failed step never came.
        EXPECT_TRUE(IsPreferenceMissing(kPrefEnableScriptDebugger)) << c.script;
    }
}

TEST_F(PrefsSheetTest, TheSystemPageCopiesARowAndExportsEveryRowToTheChosenFile)
{
    TempDirectory directory;
    const std::string path = directory.FilePath("caps.txt").string();
    // On this page 1000 copies the selected row and 1024 exports. Copying is tried once before a
    // row is selected and once after. Of the two exports, one is answered with the path and one is
    // cancelled.
    const std::vector<std::string> lines =
        RunScript("page System\ndump\nclick 1000\nselect 1002 Total Physical RAM\nclick 1000\nclipboard\n"
                  "click 1024\nsave-as " + path + "\nclick 1024\ncancel\n");
    const std::string output = Joined(lines);
    // The machine's facts are not known in advance, so the expected file is built from the dumped
    // rows. "System 1002 row: Screen Width | 1280" becomes "Screen Width: 1280" with a carriage
    // return and line feed.
    std::string expected;
    std::string ram;
    for (const std::string& line : lines) {
        const std::string prefix = "System 1002 row: ";
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string row = line.substr(prefix.size());
        const size_t bar = row.find(" | ");
        ASSERT_NE(bar, std::string::npos) << row;
        // Replaces only the first bar, 3 characters long, so a bar inside the value stays as it
        // is.
        row.replace(bar, 3, ": ");
        if (row.rfind("Total Physical RAM: ", 0) == 0)
            ram = row;
        expected += row + "\r\n";
    }
    // An empty text here would mean the row to copy was never dumped, and the clipboard check
    // would compare against nothing useful.
    ASSERT_FALSE(ram.empty()) << output;
    // The copied row ends in a line feed, which is part of the printed entry and so has to be in
    // the text searched for.
    EXPECT_TRUE(Has(lines, "clipboard: " + ram + "\n")) << output;
    EXPECT_TRUE(Has(lines, "save dialog: Save Video Card Capabilities [VideoCardCapabilities.txt] -> cancel")) << output;
    EXPECT_TRUE(Has(lines, "save dialog: Save Video Card Capabilities [VideoCardCapabilities.txt] -> " + path)) << output;
    EXPECT_EQ(TempDirectory::ReadFile(path), expected);
    // Counts the entries of the directory: the export must leave its one file and no helper file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.GetPath()), {}), 1);
}

TEST_F(PrefsSheetTest, UpdateNowWithoutAnInstallerSaysSoAndKeepsTheSheetOpen)
{
    // The steps after the click prove that the sheet is still open: they tick a box and press OK,
    // and the value must reach the store.
    const std::vector<std::string> lines = RunScript("click 1011\nset 1013 1\nok\n");
    EXPECT_TRUE(Has(lines, "message box: Error: Failed to launch the updater!")) << Joined(lines);
    EXPECT_EQ(StoredPreferenceNumber(kPrefEnableScriptDebugger), 1u);
}
}  // namespace
