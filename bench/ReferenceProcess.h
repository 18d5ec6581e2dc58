#pragma once
// A benchmark's reference run in a child process (bench/BareEngineReference),
// so no option the measured code sets in its own process can move it. Each
// batch is asked for over a pipe and timed by the child itself.
#include "bench/InterleavedRuns.h"
#include "tests/support/PipedChildProcess.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ReferenceProcess {
public:
    ReferenceProcess(const std::string& program, const std::vector<std::string>& arguments);

    // One batch's times as the child measured them; none when it failed.
    std::optional<RunTimes> RunBatch();

private:
    PipedChildProcess child_;
};

// The engine against the reference in its own process and against the same
// bare work run in this process, each in alternating batches.
struct ReferenceTimes {
    InterleavedTimes ownProcess;
    InterleavedTimes sameProcess;
};

// None when the reference process gave no times.
std::optional<ReferenceTimes> RunAgainstReferences(int batches, ReferenceProcess& ownProcess,
                                                   const std::function<void()>& sameProcessBatch,
                                                   const std::function<void()>& engineBatch);

// The counters of a run against the two references, each a batch's median
// seconds times `scale`: TIME (the engine's wall time), bare_TIME, RATIO,
// cpu_TIME, bare_cpu_TIME and RATIO_cpu against the reference process;
// same_process_bare_TIME and same_process_RATIO against the same process.
void ReportAgainstReferences(benchmark::State& state, const ReferenceTimes& times, double scale,
                             const std::string& time, const std::string& ratio);
