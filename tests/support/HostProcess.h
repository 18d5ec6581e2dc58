#pragma once
// Runs a program of the build (the page host) as a process, its output of
// both streams captured, and reads the PNG files it writes.
#include "tests/support/SampleFrameChecks.h"

#include <cstdio>
#include <string>

struct HostRun {
    int exitCode = -1;
    std::string output;
};

// The text quoted for the shell.
std::string Quoted(const std::string& text);
// The environment is a list of NAME=VALUE words put before the command.
HostRun RunProgram(const std::string& program, const std::string& arguments, const std::string& environment = "");

// A program started as RunProgram starts it and waited for later, so that
// several run at once.
class StartedProgram {
public:
    StartedProgram(const std::string& program, const std::string& arguments, const std::string& environment = "");
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Its output once it ends, and how it ended; once only.
    HostRun Finish();

private:
    FILE* pipe_;
};
// The PNG file as RGBA rows bottom-up, like a frame read back from GL;
// empty when it cannot be read.
PixelImage ReadPng(const std::string& path);
