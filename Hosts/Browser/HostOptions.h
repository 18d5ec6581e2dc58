#pragma once
// The page host's command line:
//   tuvik-host [--headless] [--frames N] [--snapshot FILE.png] [--size WxH]
//              [--load-limit SECONDS] [--confirm yes|no] [--prompt TEXT] [--script-errors] [--quiet]
//              [--param NAME=VALUE]... [--call METHOD ARGUMENT...]...
//              [PAGE.html|PRESENTATION]
//   tuvik-host --register
//   tuvik-host --help
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A method or property of the control called by name once it presents:
// a method with its arguments, a property put with one value, a property
// get with none.
struct HostCall {
    std::string name;
    std::vector<std::string> arguments;
};

struct HostOptions {
    // The page (an HTML file) or a presentation: a URL, or a local path made
    // into a file URL. Empty when the parameters alone make the page.
    std::string url;
    // The page or presentation as given.
    std::string argument;
    // Parameters given on the command line; they override the page's.
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<HostCall> calls;
    // Only register the control, then end.
    bool registerOnly = false;
    bool headless = false;
    // Frames to play before the snapshot and the end; 0 plays until the
    // window is closed.
    int32_t frames = 0;
    std::string snapshot;
    int32_t width = 640;
    int32_t height = 480;
    // How long a load, the page's or a call's, may take before the host
    // gives up; an HTTP load of a large presentation may take a while.
    int32_t loadLimitSeconds = 120;
    // What the presentation's scripts are answered: confirm and prompt.
    bool confirmAnswer = false;
    std::string promptAnswer;
    // The script debugger preference on for this run only: script errors
    // are shown (and printed).
    bool scriptErrors = false;
    // The notices of the presentation's mistakes are not told, nor that no
    // sound device is there.
    bool quiet = false;
    // Only the usage is wanted; nothing else was read.
    bool help = false;
};

// False, with the reason in `error`, for a command line it cannot use.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// An argument with a scheme stays as it is; anything else is a local path,
// made absolute and percent-encoded into a file URL.
std::string ToPresentationUrl(const std::string& argument);
// True for "scheme://...".
bool HasScheme(std::string_view text);

extern const char* const kHostUsage;
