#pragma once
// The applet host's command line:
//   tuvik-control [--applet PATH] [--list] [--script FILE]
//   tuvik-control --help
#include <string>

struct ControlOptions {
    // The applet library; empty: libQxprefs.so beside the program.
    std::string appletPath;
    // Only list the entries; open none.
    bool listOnly = false;
    // A sheet script the applet runs in the user's place.
    std::string scriptPath;
    bool help = false;
};

// False, with the reason in error, for a command line it cannot use.
bool ParseControlOptions(int argc, const char* const* argv, ControlOptions& options, std::string& error);

// The path made absolute against the working directory.
std::string AbsolutePath(const std::string& path);

extern const char* const kControlUsage;
