// The end of a process whose host gave up while its control thread still
// ran a script or closed its world: the process waits (within its bound)
// for that thread's script context to end before the engine goes, and if
// it never ends the process ends at once with what it wrote flushed. The
// process-wide objects the thread reaches are never destroyed under it.
// Either way, no crash.
#include "tests/support/PipedChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ExitCase {
    const char* mode;
    int exitStatus;
    // What the two threads write, in order.
    std::vector<std::string> lines;
};

const ExitCase kExitCases[] = {
    // The watchdog stops the script and the thread closes its world: the
    // end waits for it, then shuts the engine down.
    {"ends", EXIT_SUCCESS, {"host gives up", "script stopped"}},
    // The thread keeps its world: the end gives up on it after its bound.
    {"holds", EXIT_FAILURE, {"host gives up", "script stopped"}},
    // The thread closes its world and gives back a sound stream id while
    // the exit handlers run: the process-wide objects it reaches are
    // still there (a sanitizer report ends the child with a failure).
    {"tears down", EXIT_SUCCESS, {"host gives up", "world closed"}},
};

TEST(ScriptThreadsAtExit, AHostThatGivesUpWhileItsControlThreadRunsAScriptEndsCleanly)
{
    for (const ExitCase& exitCase : kExitCases) {
        SCOPED_TRACE(exitCase.mode);
        PipedChildProcess host({TUVIK_ABANDONED_SCRIPT_THREAD_PATH, exitCase.mode});
        ASSERT_TRUE(host.IsStarted());
        std::vector<std::string> lines;
        while (const std::optional<std::string> line = host.ReadLine())
            lines.push_back(*line);
        // -1 is an end by a signal: a crash.
        EXPECT_EQ(host.CloseInputAndWait(), exitCase.exitStatus);
        // The script was stopped before the process ended: the end waited.
        // The two threads write in either order.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, exitCase.lines);
    }
}

}  // namespace
