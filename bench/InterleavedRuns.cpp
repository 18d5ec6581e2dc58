/*
 * Times a piece of work by wall clock, thread CPU and process CPU, and compares two pieces of work
 * by the medians of those times. The interleaved run collects one set of times per batch for each
 * side, swapping which goes first, then reduces each side to its medians. The ratios divide engine
 * by reference, so above 1.0 the engine took longer.
 */
#include "bench/InterleavedRuns.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

double ClockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // Only a partial sort: nothing before middle is then larger than it, so for an even count the
    // lower of the two central values is the largest of that front part. {4, 1, 3, 2} gives upper
    // 3, lower 2 and median 2.5.
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 != 0)
        return *middle;
    const double upper = *middle;
    const double lower = *std::max_element(values.begin(), middle);
    return (lower + upper) / 2.0;
}

double Ratio(double engine, double reference)
{
    // A zero reference, as after no batches, gives 0.0 instead of a division by zero.
    return reference > 0.0 ? engine / reference : 0.0;
}

}  // namespace

double ThreadCpuSeconds()
{
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double ProcessCpuSeconds()
{
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

RunTimes TimeOnce(const std::function<void()>& work)
{
    const double process = ProcessCpuSeconds();
    const double thread = ThreadCpuSeconds();
    // The wall clock is read last before the work and first after it, which keeps the CPU clock
    // reads out of the wall time.
    const auto wall = std::chrono::steady_clock::now();
    work();
    RunTimes times;
    times.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    times.threadCpuSeconds = ThreadCpuSeconds() - thread;
    times.processCpuSeconds = ProcessCpuSeconds() - process;
    return times;
}

RunTimes MedianOf(std::vector<RunTimes> runs)
{
    // Each time gets its own median, so the three results may come from different runs.
    std::vector<double> wall, thread, process;
    for (const RunTimes& run : runs) {
        wall.push_back(run.wallSeconds);
        thread.push_back(run.threadCpuSeconds);
        process.push_back(run.processCpuSeconds);
    }
    return {Median(std::move(wall)), Median(std::move(thread)), Median(std::move(process))};
}

InterleavedTimes RunInterleaved(int batches, const std::function<void()>& referenceBatch,
                                const std::function<void()>& engineBatch)
{
    const auto timedReference = [&]() -> std::optional<RunTimes> { return TimeOnce(referenceBatch); };
    // The wrapped reference always yields times, so the result is never empty here.
    return *RunInterleavedTimed(batches, timedReference, engineBatch);
}

std::optional<InterleavedTimes> RunInterleavedTimed(int batches,
                                                    const std::function<std::optional<RunTimes>()>& referenceBatch,
                                                    const std::function<void()>& engineBatch)
{
    std::vector<RunTimes> reference, engine;
    // A negative count would turn into a huge size; clamped to 0, it runs no batch and gives
    // all-zero times.
    reference.reserve(static_cast<size_t>(std::max(batches, 0)));
    engine.reserve(static_cast<size_t>(std::max(batches, 0)));
    for (int batch = 0; batch < batches; ++batch) {
        // Alternating the order keeps a cache or clock effect of going
        // second from always falling on the same side.
        std::optional<RunTimes> referenceTimes;
        if (batch % 2 == 0) {
            referenceTimes = referenceBatch();
            engine.push_back(TimeOnce(engineBatch));
        } else {
            engine.push_back(TimeOnce(engineBatch));
            referenceTimes = referenceBatch();
        }
        // Checked after both sides ran; one failed reference batch discards the earlier ones too.
        if (!referenceTimes)
            return std::nullopt;
        reference.push_back(*referenceTimes);
    }
    return InterleavedTimes{MedianOf(std::move(reference)), MedianOf(std::move(engine))};
}

double InterleavedTimes::WallRatio() const
{
    return Ratio(engine.wallSeconds, reference.wallSeconds);
}

double InterleavedTimes::ThreadCpuRatio() const
{
    return Ratio(engine.threadCpuSeconds, reference.threadCpuSeconds);
}

double InterleavedTimes::ProcessCpuRatio() const
{
    return Ratio(engine.processCpuSeconds, reference.processCpuSeconds);
}
