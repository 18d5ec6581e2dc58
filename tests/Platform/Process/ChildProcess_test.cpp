/*
 * Starts real programs and checks how their arguments, exit codes and lifetimes are handled. A
 * started process is waited for with a time limit: the wait gives the exit code, 128 plus the
 * number of the signal that ended it, or nothing if the limit passes first. A process object may
 * go away before its program ends; the program then runs on and is still collected afterwards.
 */
#include "Platform/Process/ChildProcess.h"

#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr auto kLongEnough = std::chrono::minutes(1);

TEST(ChildProcess, PassesEveryArgumentLiterallyWithoutAShell)
{
    TempDirectory directory;
    const std::string out = directory.FilePath("arguments").string();
    // The shell here is the program started, not something that reads the
    // arguments: each must arrive as it was given.
    const std::vector<std::string> given{"two words", "$HOME", "; rm -rf x", "%n%s", "'\"", "", "*"};
    // With -c, the word after the script becomes $0 and the rest become "$@". The output path goes
    // in as $0 and so stays apart from the arguments under test. An empty argument shows as a line
    // "[]", and "two words" stays on one line.
    std::vector<std::string> arguments{"-c", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0\"", out};
    arguments.insert(arguments.end(), given.begin(), given.end());
    ChildProcess process;
    ASSERT_TRUE(process.Start("/bin/sh", arguments));
    EXPECT_GT(process.GetId(), 0);
    EXPECT_EQ(process.WaitFor(kLongEnough), 0);
    EXPECT_FALSE(process.IsRunning());
    std::string expected;
    for (const std::string& argument : given)
        expected += "[" + argument + "]\n";
    EXPECT_EQ(TempDirectory::ReadFile(out), expected);
}

TEST(ChildProcess, GivesTheExitCodeOrTheSignal)
{
    struct Case {
        const char* script;
        int code;
    };
    // In the last script the shell sends the signal to itself through $$. SIGTERM is 15, so the
    // code is 143, out of the way of the plain exit codes used here.
    for (const Case& c : {Case{"exit 0", 0}, Case{"exit 7", 7}, Case{"kill -TERM $$", 128 + SIGTERM}}) {
        ChildProcess process;
        ASSERT_TRUE(process.Start("/bin/sh", {"-c", c.script}));
        EXPECT_EQ(process.WaitFor(kLongEnough), c.code) << c.script;
    }
}

TEST(ChildProcess, AWaitThatEndsBeforeTheProcessLeavesItRunning)
{
    ChildProcess process;
    ASSERT_TRUE(process.Start("/bin/sleep", {"600"}));
    EXPECT_EQ(process.WaitFor(std::chrono::milliseconds(1)), std::nullopt);
    // A limit of zero merely looks. Neither wait uses up the result, which is why the last one can
    // still collect the signal.
    EXPECT_EQ(process.WaitFor(std::chrono::milliseconds(0)), std::nullopt);
    EXPECT_TRUE(process.IsRunning());
    ASSERT_EQ(kill(process.GetId(), SIGKILL), 0);
    EXPECT_EQ(process.WaitFor(kLongEnough), 128 + SIGKILL);
}

TEST(ChildProcess, AProgramThatCannotRunIsNotStarted)
{
    TempDirectory directory;
    const std::string notExecutable = directory.WriteFile("plain", "#!/bin/sh\n").string();
    // In turn: a missing file, a file without execute permission, a bare name that is not looked
    // up in PATH, and an empty name.
    for (const std::string& program : {std::string("/nonexistent/program"), notExecutable, std::string("sh"), std::string()}) {
        ChildProcess process;
        EXPECT_FALSE(process.Start(program, {})) << program;
        EXPECT_FALSE(process.IsRunning());
        // Nothing was started, so there is no code to give and the wait returns empty.
        EXPECT_EQ(process.WaitFor(std::chrono::milliseconds(0)), std::nullopt);
    }
}

TEST(ChildProcess, ADetachedProcessRunsOnAndIsReapedWhenItEnds)
{
    TempDirectory directory;
    const auto marker = directory.FilePath("ended");
    pid_t id = 0;
    {
        ChildProcess process;
        ASSERT_TRUE(process.Start("/bin/sh", {"-c", "sleep 0.2; echo done > \"$0\"", marker.string()}));
        // The id is copied out before the scope ends, because the object is destroyed while the
        // shell is still in its sleep of 0.2 seconds.
        id = process.GetId();
    }
    ASSERT_TRUE(WaitUntil([&] { return TempDirectory::ReadFile(marker) == "done\n"; }));
    // Reaped: no zombie is left for this process to collect (looked at
    // without collecting it).
    EXPECT_TRUE(WaitUntil([&] {
        siginfo_t info{};
        // A child that runs or waits as a zombie makes waitid return 0, so ECHILD means that it
        // has been collected. WNOHANG keeps the look from blocking. It is repeated because the
        // marker is written shortly before the shell exits.
        return waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
    }));
}

} // namespace
