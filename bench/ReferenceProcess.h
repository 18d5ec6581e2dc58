#pragma once
// A benchmark's reference run in a child process (bench/BareEngineReference),
// so no option the measured code sets in its own process can move it. Each
// batch is asked for over a pipe and timed by the child itself.
#include "bench/InterleavedRuns.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class ReferenceProcess {
public:
    ReferenceProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Closes the child's input, which ends it, and reaps it.
    ~ReferenceProcess();
    ReferenceProcess(const ReferenceProcess&) = delete;
    ReferenceProcess& operator=(const ReferenceProcess&) = delete;

    bool IsRunning() const { return id_ > 0; }
    // One batch's times as the child measured them; none when it failed.
    std::optional<RunTimes> RunBatch();

private:
    pid_t id_ = -1;
    int requests_ = -1;
    FILE* answers_ = nullptr;
};
