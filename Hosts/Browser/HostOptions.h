#pragma once
// The interim host's command line:
//   tuvik-host [--headless] [--frames N] [--snapshot FILE.png] [--size WxH]
//              [--load-limit SECONDS] URL|PATH
//   tuvik-host --help
#include <cstdint>
#include <string>

struct HostOptions {
    // A URL, or a local path made into a file URL.
    std::string url;
    bool headless = false;
    // Frames to play before the snapshot and the end; 0 plays until the
    // window is closed.
    int32_t frames = 0;
    std::string snapshot;
    int32_t width = 640;
    int32_t height = 480;
    // How long the presentation may take to load before the host gives up;
    // an HTTP load of a large presentation may take a while.
    int32_t loadLimitSeconds = 120;
    // What the presentation's scripts are answered: confirm and prompt.
    bool confirmAnswer = false;
    std::string promptAnswer;
    // Only the usage is wanted; nothing else was read.
    bool help = false;
};

// False, with the reason in `error`, for a command line it cannot use.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// An argument with a scheme stays as it is; anything else is a local path,
// made absolute and percent-encoded into a file URL.
std::string ToPresentationUrl(const std::string& argument);

extern const char* const kHostUsage;
