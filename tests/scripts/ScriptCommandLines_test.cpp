// The scripts a user runs answer a command line they cannot use as the
// programs do: one line naming the mistake and where the options are told,
// exit code 2, nothing done. Each runs from a copy of its own that holds the
// script and the scripts' library alone, so one that went ahead anyway would
// fail at once instead of building, testing or fuzzing in this tree.
#include "tests/support/HostProcess.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
class ScriptCommandLinesTest : public ::testing::Test {
protected:
    // scripts/NAME with the arguments, from a copy of its own.
    HostRun Run(const std::string& name, const std::string& arguments) const
    {
        const std::filesystem::path scripts = std::filesystem::path(TUVIK_PLAY_SCRIPT).parent_path();
        const std::filesystem::path copy = folder_.GetPath() / (name + "-" + std::to_string(++runs_));
        std::filesystem::create_directories(copy / "scripts");
        std::filesystem::copy(scripts / "lib", copy / "scripts/lib");
        std::filesystem::copy_file(scripts / name, copy / "scripts" / name);
        return RunProgram("env", "-C " + Quoted(copy.string()) + " bash " + Quoted("scripts/" + name) + " " +
                                     arguments);
    }

    TempDirectory folder_;
    mutable int runs_ = 0;
};

TEST_F(ScriptCommandLinesTest, AMistakeIsToldInOneLineThatPointsToTheHelp)
{
    const struct {
        const char* script;
        const char* arguments;
        const char* mistake;
    } cases[] = {
        {"play.sh", "--bogus first-presentation", "unknown option --bogus"},
        {"play.sh", "first-presentation --snapshot", "--snapshot needs a file name"},
        {"play.sh", "one two", "more than one page given: one and two"},
        {"test.sh", "--quick", "unknown option --quick"},
        {"test.sh", "asan", "unexpected argument asan"},
        {"setup.sh", "--yes", "unknown option --yes"},
        {"fuzz.sh", "--all", "unknown option --all"},
        {"fuzz.sh", "replay now", "unexpected argument now"},
        {"fuzz.sh", "run", "run needs a TARGET"},
        {"fuzz.sh", "run image_fuzz soon", "SECONDS needs a whole number above 0, not soon"},
        {"busy.sh", "", "no COMMAND given"},
        {"busy.sh", "-n 3 true", "unknown option -n"},
        {"threaded-busy.sh", "--runs 3", "unknown option --runs"},
        {"threaded-busy.sh", "many", "RUNS needs a whole number above 0, not many"},
        {"threaded-busy.sh", "3 4", "unexpected argument 4"},
        {"release-host-check.sh", "--fast", "unknown option --fast"},
        {"release-host-check.sh", "build/release more", "unexpected argument more"},
    };
    for (const auto& c : cases) {
        const std::string called = std::string(c.script) + " " + c.arguments;
        const HostRun run = Run(c.script, c.arguments);
        EXPECT_EQ(run.exitCode, 2) << called << "\n" << run.output;
        EXPECT_EQ(run.output, std::string(c.script) + ": " + c.mistake + " (see scripts/" + c.script + " --help)\n")
            << called;
    }
}

TEST_F(ScriptCommandLinesTest, HelpPrintsTheUsageAndSucceeds)
{
    for (const char* script :
         {"play.sh", "test.sh", "setup.sh", "fuzz.sh", "busy.sh", "threaded-busy.sh", "release-host-check.sh"}) {
        const HostRun run = Run(script, "--help");
        EXPECT_EQ(run.exitCode, 0) << script << "\n" << run.output;
        EXPECT_EQ(run.output.rfind(std::string("usage: scripts/") + script, 0), 0u) << script << "\n" << run.output;
    }
}
} // namespace
