// The end of a process whose host gave up while its control thread still
// ran a script: the process waits (within its bound) for that thread's
// script context to end before the engine goes, and if it never ends the
// process ends at once with what it wrote flushed. Either way, no crash.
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
};

const ExitCase kExitCases[] = {
    // The watchdog stops the script and the thread closes its world: the
    // end waits for it, then shuts the engine down.
    {"ends", EXIT_SUCCESS},
    // The thread keeps its world: the end gives up on it after its bound.
    {"holds", EXIT_FAILURE},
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
        EXPECT_EQ(lines, (std::vector<std::string>{"host gives up", "script stopped"}));
    }
}

}  // namespace
