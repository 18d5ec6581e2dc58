#pragma once
// The page host of the build run as a process, in a system root of the
// test's own: the host registers the control in the store it finds there.
#include "tests/support/HostProcess.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <string>

inline HostRun RunHost(const std::string& arguments, const std::string& environment = "")
{
    return RunProgram(TUVIK_HOST_PATH, arguments, environment);
}

// The same for a run that must end of itself: one still running after the
// bound is ended, so a run that would wait forever fails (exit code 124)
// instead of hanging the suite.
inline std::string HostCommandWithin(int seconds, const std::string& arguments)
{
    return "--kill-after=10 " + std::to_string(seconds) + " " + Quoted(TUVIK_HOST_PATH) + " " + arguments;
}

inline HostRun RunHostWithin(int seconds, const std::string& arguments, const std::string& environment = "")
{
    return RunProgram("timeout", HostCommandWithin(seconds, arguments), environment);
}

class TuvikHostTest : public ::testing::Test {
protected:
    ScopedTuvikRoot root;
};
