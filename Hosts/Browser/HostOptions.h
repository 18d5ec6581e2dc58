#pragma once
// The interim host's command line:
//   tuvik-host [--headless] [--frames N] [--snapshot FILE.png] [--size WxH] URL|PATH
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
};

// False, with the reason in `error`, for a command line it cannot use.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// An argument with a scheme stays as it is; anything else is a local path,
// made absolute and percent-encoded into a file URL.
std::string ToPresentationUrl(const std::string& argument);

extern const char* const kHostUsage;
