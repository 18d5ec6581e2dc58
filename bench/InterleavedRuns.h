#pragma once
// A reference and the engine measured in alternating batches within one run,
// so both see the same machine: a burst of other work slows both, and the
// medians leave the bursts out. Each batch's wall time, this thread's CPU
// time and the whole process's CPU time (which counts the GL driver's and
// the decoders' threads) are kept.
#include <functional>
#include <optional>
#include <vector>

struct RunTimes {
    double wallSeconds = 0.0;
    double threadCpuSeconds = 0.0;
    double processCpuSeconds = 0.0;
};

struct InterleavedTimes {
    RunTimes reference;  // medians over the reference's batches
    RunTimes engine;     // medians over the engine's batches

    double WallRatio() const;
    double ThreadCpuRatio() const;
    double ProcessCpuRatio() const;
};

// Runs `batches` pairs, alternating which of the two goes first in a pair.
InterleavedTimes RunInterleaved(int batches, const std::function<void()>& referenceBatch,
                                const std::function<void()>& engineBatch);
// The same with a reference that times its batches itself (one run in
// another process); none when one of its batches failed.
std::optional<InterleavedTimes> RunInterleavedTimed(int batches,
                                                    const std::function<std::optional<RunTimes>()>& referenceBatch,
                                                    const std::function<void()>& engineBatch);

// The times of one run of the work.
RunTimes TimeOnce(const std::function<void()>& work);

// Element-wise medians of the runs' times.
RunTimes MedianOf(std::vector<RunTimes> runs);

double ThreadCpuSeconds();
double ProcessCpuSeconds();
