/*
 * Asks a child process for timed batches, one request line and one reply line each, and sets its
 * times beside those of the engine and of the same work run here. RunAgainstReferences uses
 * RunBatch as the reference side of its first pairing, and ReportAgainstReferences turns both
 * pairings into benchmark counters. Missing times come back as an empty optional.
 */
#include "bench/ReferenceProcess.h"

#include <charconv>
#include <csignal>

namespace {

std::vector<std::string> CommandLine(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

}  // namespace

ReferenceProcess::ReferenceProcess(const std::string& program, const std::vector<std::string>& arguments)
    : child_(CommandLine(program, arguments))
{
    // A child that died makes the next request fail, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
}

std::optional<RunTimes> ReferenceProcess::RunBatch()
{
    if (!child_.IsStarted() || !child_.WriteLine("batch"))
        return std::nullopt;
    const std::optional<std::string> line = child_.ReadLine();
    if (!line)
        return std::nullopt;
    double seconds[3] = {};
    const char* at = line->data();
    const char* const end = at + line->size();
    // from_chars does not skip leading blanks, so the inner loop does. A reply with fewer than
    // three numbers leaves an empty range, which is a parse error and gives no times; text after
    // the third number is ignored.
    for (double& value : seconds) {
        while (at < end && *at == ' ')
            ++at;
        const auto parsed = std::from_chars(at, end, value);
        if (parsed.ec != std::errc())
            return std::nullopt;
        at = parsed.ptr;
    }
    return RunTimes{seconds[0], seconds[1], seconds[2]};
}

std::optional<ReferenceTimes> RunAgainstReferences(int batches, ReferenceProcess& ownProcess,
                                                   const std::function<void()>& sameProcessBatch,
                                                   const std::function<void()>& engineBatch)
{
    const std::optional<InterleavedTimes> ownProcessTimes =
        RunInterleavedTimed(batches, [&] { return ownProcess.RunBatch(); }, engineBatch);
    if (!ownProcessTimes)
        return std::nullopt;
    // The engine is timed again here, so each ratio compares runs that alternated with each other.
    return ReferenceTimes{*ownProcessTimes, RunInterleaved(batches, sameProcessBatch, engineBatch)};
}

void ReportAgainstReferences(benchmark::State& state, const ReferenceTimes& times, double scale,
                             const std::string& time, const std::string& ratio)
{
    const InterleavedTimes& own = times.ownProcess;
    // With a scale of 1e5 (1e9 ns over 10000 calls), a batch of 0.002 s is reported as 200.
    state.counters[time] = own.engine.wallSeconds * scale;
    state.counters["bare_" + time] = own.reference.wallSeconds * scale;
    state.counters[ratio] = own.WallRatio();
    state.counters["cpu_" + time] = own.engine.threadCpuSeconds * scale;
    state.counters["bare_cpu_" + time] = own.reference.threadCpuSeconds * scale;
    state.counters[ratio + "_cpu"] = own.ThreadCpuRatio();
    state.counters["same_process_bare_" + time] = times.sameProcess.reference.wallSeconds * scale;
    state.counters["same_process_" + ratio] = times.sameProcess.WallRatio();
}
