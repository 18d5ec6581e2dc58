#pragma once
// The page host of the build run as a process, in a system root of the
// test's own: the host registers the control in the store it finds there.
#include "tests/support/HostProcess.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

inline HostRun RunHost(const std::string& arguments, const std::string& environment = "")
{
    return RunProgram(TUVIK_HOST_PATH, arguments, environment);
}

class TuvikHostTest : public ::testing::Test {
protected:
    ScopedTuvikRoot root;
};
