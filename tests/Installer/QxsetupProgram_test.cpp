// The built installer program itself.
#include "Installer/InstallErrors.h"
#include "Client/Support/ClientPaths.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/Preferences.h"

#include "tests/support/PipedChildProcess.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

namespace {

// Unsets a variable of the environment the programs started here inherit.
class ScopedUnsetVariable {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the object; the tests
    // here pass string literals.
    explicit ScopedUnsetVariable(const char* name) : name_(name)
    {
        // The value is copied before the variable is unset, since the pointer from getenv need not
        // stay valid after that.
        if (const char* value = std::getenv(name))
            saved_ = value;
        unsetenv(name);
    }
    // Puts the old value back; a variable that was not set before stays unset.
    ~ScopedUnsetVariable()
    {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(QxsetupProgram, HelpTellsTheSwitchesAndChangesNothing)
{
    ScopedTuvikRoot root;
    PipedChildProcess program({TUVIK_QXSETUP_PATH, "--help"});
    ASSERT_TRUE(program.IsStarted());
    EXPECT_EQ(program.ReadLine(), "Usage: Qxsetup [-remote] [-silent] [-uninstall]");
    EXPECT_EQ(program.CloseInputAndWait(), 0);
    uint32_t code = 0;
    // A help run must leave no return code behind, so the lookup itself has to fail.
    EXPECT_FALSE(PrefGetDword(kPrefInstallReturnCode, code));
}

// A switch for the program and the return code it should leave in the preferences.
struct WithoutDisplayCase {
    const char* mode;
    uint32_t code;
};

TEST(QxsetupProgram, WithoutADisplayASilentRunOrTheWizardFailsWithMinusOneAndKeepsItsCode)
{
    const WithoutDisplayCase cases[] = {
        // No version file beside the program: there is nothing to install from.
        {"-silent", static_cast<uint32_t>(kErrorVersionFileDownload)},
        // The wizard cannot be shown: the run ends as a cancelled wizard.
        {"-remote", 0x80004005u},
    };
    // Both variables have to go, because a display can be reached through X11 or through Wayland.
    ScopedUnsetVariable display("DISPLAY");
    ScopedUnsetVariable wayland("WAYLAND_DISPLAY");
    for (const WithoutDisplayCase& entry : cases) {
        // Each case gets a root of its own, so that a code stored by one run is not taken for the
        // result of the next.
        ScopedTuvikRoot root;
        PipedChildProcess program({TUVIK_QXSETUP_PATH, entry.mode});
        ASSERT_TRUE(program.IsStarted());
        // An exit status keeps the low eight bits, so -1 arrives as 255. It is the same for both
        // cases; the stored code is what tells them apart.
        EXPECT_EQ(program.CloseInputAndWait(), 255) << entry.mode;
        uint32_t code = 0;
        ASSERT_TRUE(PrefGetDword(kPrefInstallReturnCode, code)) << entry.mode;
        EXPECT_EQ(code, entry.code) << entry.mode;
    }
}

// What the program writes to its standard error (its output dropped), and
// its exit status.
struct ErrorOutput {
    // Stays -1 when the program could not be started; an end by a signal gives -1 as well.
    int status = -1;
    std::string text;
};

// Runs the program through the shell. The order of the redirections matters: standard error is
// first pointed at the pipe, then standard output alone goes to /dev/null; the other way round
// both would be dropped. The arguments are left unquoted so that the shell splits "-silent
// -uninstall" into two.
ErrorOutput RunForStandardError(const std::string& arguments)
{
    ErrorOutput result;
    const std::string command = std::string("'") + TUVIK_QXSETUP_PATH + "' " + arguments + " 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    // Reads until the program closes its end, so that a long message cannot fill the pipe and
    // block it while pclose waits.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.text.append(buffer, got);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be taken out of it
    // before it can be compared with 255.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(QxsetupProgram, AFailedSilentRunSaysWhyInOneLineBesideItsLogAndCode)
{
    ScopedUnsetVariable display("DISPLAY");
    ScopedTuvikRoot root;
    const ErrorOutput run = RunForStandardError("-silent");
    EXPECT_EQ(run.status, 255);
    char code[16];
    // The code is expected as eight upper-case digits, as in 0x80004005: ten characters and the
    // terminator, which fit in the buffer.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<uint32_t>(kErrorVersionFileDownload));
    const std::string logPath = GetClientDirectory("Install.log").GetText();
    const std::string start = std::string("Qxsetup: the silent install failed (") + code + "): Failed to download file ";
    // A search backwards from position 0 can match there and nowhere else, so this asks whether
    // the text starts with the message.
    EXPECT_EQ(run.text.rfind(start, 0), 0u) << run.text;
    EXPECT_NE(run.text.find("version.txt"), std::string::npos) << run.text;
    // The first line feed has to be the last character, which makes the message exactly one line.
    EXPECT_EQ(run.text.find('\n'), run.text.size() - 1) << run.text;
    EXPECT_NE(run.text.find(" (the log is " + logPath + ")\n"), std::string::npos) << run.text;
    // The log keeps its own account of the same failure.
    std::ifstream log(logPath, std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find(std::string("Failure (") + code + "): Failed to download file "), std::string::npos)
        << logged;
    // Every event on a line of its own, the failure too, each line ending
    // in a carriage return and a line feed.
    EXPECT_TRUE(std::regex_search(logged, std::regex(": Downloading version file [^\r\n]*\r\n[A-Z][a-z]{2} [^\r\n]*: "
                                                     "Failure \\(")))
        << logged;
    EXPECT_TRUE(logged.ends_with("\r\n")) << logged;
    // Visits every line feed in the log and looks at the character before it; the test for at > 0
    // keeps a line feed at the very start from reading in front of the text.
    for (size_t at = logged.find('\n'); at != std::string::npos; at = logged.find('\n', at + 1))
        EXPECT_TRUE(at > 0 && logged[at - 1] == '\r') << at << "\n" << logged;
    uint32_t stored = 0;
    ASSERT_TRUE(PrefGetDword(kPrefInstallReturnCode, stored));
    EXPECT_EQ(stored, static_cast<uint32_t>(kErrorVersionFileDownload));
}

TEST(QxsetupProgram, SilentWithUninstallRunsTheSilentInstallAndSaysTheUninstallWasNotDone)
{
    ScopedUnsetVariable display("DISPLAY");
    // The two spellings cover both prefixes, mixed case and both orders of the switches.
    for (const char* switches : {"-silent -uninstall", "/UNINSTALL /Silent"}) {
        SCOPED_TRACE(switches);
        ScopedTuvikRoot root;
        const ErrorOutput run = RunForStandardError(switches);
        // Nothing lies beside the program: the silent install fails as it does alone.
        EXPECT_EQ(run.status, 255);
        const std::string note = "Qxsetup: -uninstall was not done because -silent was given (the silent install runs)\n";
        // The note and the failure are matched as one prefix, so the note must come first with
        // nothing between the two lines.
        EXPECT_EQ(run.text.rfind(note + "Qxsetup: the silent install failed (", 0), 0u) << run.text;
        uint32_t stored = 0;
        ASSERT_TRUE(PrefGetDword(kPrefInstallReturnCode, stored));
        EXPECT_EQ(stored, static_cast<uint32_t>(kErrorVersionFileDownload));
    }
}

} // namespace
