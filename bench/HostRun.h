#pragma once
// One run of the page host on a presentation, timed as a user sees it: from
// the start of the process to the line that says its snapshot of the last
// frame wanted is written, and on to the process's exit (closing the
// presentation and the process), with the process's peak resident memory
// and the lines it printed.
#include <cstdint>
#include <string>
#include <vector>

struct HostRunFigures {
    bool finished = false;
    double secondsToSnapshot = 0.0;
    // From the line that says the page's presentation is loading: the
    // process's start, the engine library's and the display's are not in it.
    double secondsFromLoadToSnapshot = 0.0;
    // From the start of the process to its exit.
    double secondsToExit = 0.0;
    uint64_t peakBytes = 0;
    std::vector<std::string> lines;
};

// Gives this process's host runs a registry store of their own under
// `root` (TUVIK_ROOT) naming the engine library built beside `host`, so a
// run never plays another build's engine that the user's store names.
// False when the host could not register.
bool UseOwnRegistryStore(const std::string& host, const std::string& root);

// `tuvik-host --headless --frames FRAMES --snapshot SNAPSHOT PRESENTATION`.
HostRunFigures RunHostOnce(const std::string& host, const std::string& presentation, const std::string& snapshot,
                           int frames);
