// A large presentation as the page host plays it, script world and all:
// `tuvik-host --headless --frames 2` on a file of one layer holding 10,000
// or 200,000 named groups, laid out as an authoring tool saves it (each
// group a template of its own, ids random and in no order), timed from the
// host's line that the presentation is loading to its snapshot of the
// second frame (the process's, the engine library's and the display's start
// spread by more than the small file costs), beside the same file with an
// empty layer, whose time is taken off both. Runs go in alternating turns;
// medians over the turns.
// `host_first_frame_us_per_component` is the large file's time per group,
// `host_first_frame_growth` that over the small file's per group (1.0 when
// the way to the first frame is linear), `host_bytes_per_component` the
// large file's peak memory over the empty one's, per group.
// `host_closing_seconds` is the large file's time from the snapshot to the
// process's exit (the presentation closed, the process ended) and
// `host_whole_run_seconds` its time from the process's start to its exit.
// `host_shared_template_us_per_component` is the same 200,000 groups as
// instances of one shared template with ids counted up, which shows what
// the templates and random ids of the authored file cost. A behavior under
// the scene that reaches one group of those 200,000 (through the layer's
// name for its children) takes `host_touch_one_ms` to do so, timed by the
// script itself around the reach, to the millisecond of its clock: a
// difference of two whole runs drowned it in their noise (it read below
// zero). The counters per component are
// differences over the empty file's run, which the files they time outlast
// by seconds (the 10,000 groups by a quarter of one): each side a median
// of several runs (the small and the empty file five a turn), their noise
// stays well under the difference.
// The host plays the engine library built beside it, through a registry
// store of the benchmark's own.
#include "bench/HostRun.h"
#include "bench/ScratchDirectory.h"
#include "tests/support/AuthoredFiles.h"
#include "tests/support/HostileFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFewGroups = 10000;
constexpr uint32_t kManyGroups = 200000;
constexpr int kTurns = 3;
// The small file's share is a tenth of a second over a start of about as
// much that spreads by as much again: its runs and the empty file's are
// taken several times a turn, so their medians hold still.
constexpr int kSmallRunsEachTurn = 5;
// Date.now() is the wall clock: a step of it back reads as nothing.
constexpr const char* kTouchOne = "var started = Date.now(); var layer = parent.layers[0]; var one = layer[''];"
                                  "var took = Math.max(0, Date.now() - started);"
                                  "alert(one && one.id > 0 ? 'reached in ' + took : 'missing');";
constexpr const char* kReachedIn = "alert: reached in ";

struct Sample {
    double seconds = 0.0;
    double peakBytes = 0.0;
    double closingSeconds = 0.0;
    double wholeSeconds = 0.0;
    std::vector<std::string> lines;
};

Sample Play(const ScratchDirectory& scratch, const std::string& file)
{
    HostRunFigures run = RunHostOnce(TUVIK_HOST_PROGRAM, file, scratch.PathOf("frame.png"), 2);
    if (!run.finished)
        throw std::runtime_error("the host did not draw " + file);
    return {run.secondsFromLoadToSnapshot, static_cast<double>(run.peakBytes),
            run.secondsToExit - run.secondsToSnapshot, run.secondsToExit, std::move(run.lines)};
}

// The milliseconds the behavior says its reach of one group took.
double TouchMilliseconds(const Sample& sample, const std::string& file)
{
    for (const std::string& line : sample.lines)
        if (line.starts_with(kReachedIn))
            return std::strtod(line.c_str() + std::strlen(kReachedIn), nullptr);
    throw std::runtime_error("the behavior did not reach its group in " + file);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<uint8_t> AuthoredLayer(uint32_t groups)
{
    authored::LayerShape shape;
    shape.groups = groups;
    return authored::LayerOfNamedGroups(shape).bytes;
}

void BM_HostFirstFrame(benchmark::State& state)
{
    const ScratchDirectory scratch;
    if (!UseOwnRegistryStore(TUVIK_HOST_PROGRAM, scratch.PathOf("root"))) {
        state.SkipWithError("the host could not register its engine library");
        return;
    }
    const std::string empty = scratch.Write("empty.qx", AuthoredLayer(0));
    const std::string few = scratch.Write("few.qx", AuthoredLayer(kFewGroups));
    const std::string many = scratch.Write("many.qx", AuthoredLayer(kManyGroups));
    const std::string shared = scratch.Write("shared.qx", hostile::GroupsInOneLayer(kManyGroups));
    const std::string touched = scratch.Write("touched.qx", hostile::GroupsInOneLayerWithBehavior(kManyGroups, kTouchOne));
    std::vector<double> emptySeconds, fewSeconds, manySeconds, sharedSeconds, touchMilliseconds, emptyBytes,
        manyBytes, manyClosingSeconds, manyWholeSeconds;
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            // Alternating which goes first, so a burst of other work falls on each.
            const bool upward = turn % 2 == 0;
            const Sample a = Play(scratch, upward ? empty : many);
            const Sample b = Play(scratch, few);
            const Sample c = Play(scratch, upward ? many : empty);
            const Sample& emptyRun = upward ? a : c;
            const Sample& manyRun = upward ? c : a;
            emptySeconds.push_back(emptyRun.seconds);
            emptyBytes.push_back(emptyRun.peakBytes);
            fewSeconds.push_back(b.seconds);
            manySeconds.push_back(manyRun.seconds);
            manyBytes.push_back(manyRun.peakBytes);
            manyClosingSeconds.push_back(manyRun.closingSeconds);
            manyWholeSeconds.push_back(manyRun.wholeSeconds);
            for (int run = 1; run < kSmallRunsEachTurn; ++run) {
                const bool emptyFirst = (turn + run) % 2 == 0;
                const Sample first = Play(scratch, emptyFirst ? empty : few);
                const Sample second = Play(scratch, emptyFirst ? few : empty);
                emptySeconds.push_back((emptyFirst ? first : second).seconds);
                fewSeconds.push_back((emptyFirst ? second : first).seconds);
            }
            sharedSeconds.push_back(Play(scratch, shared).seconds);
            touchMilliseconds.push_back(TouchMilliseconds(Play(scratch, touched), touched));
        }
        state.SetIterationTime(Median(manySeconds));
    }
    const double base = Median(emptySeconds);
    const double fewEach = (Median(fewSeconds) - base) / kFewGroups;
    const double manyEach = (Median(manySeconds) - base) / kManyGroups;
    state.counters["host_empty_seconds"] = base;
    state.counters["host_small_us_per_component"] = fewEach * 1e6;
    state.counters["host_first_frame_us_per_component"] = manyEach * 1e6;
    state.counters["host_first_frame_growth"] = fewEach > 0 ? manyEach / fewEach : 0.0;
    state.counters["host_bytes_per_component"] = (Median(manyBytes) - Median(emptyBytes)) / kManyGroups;
    state.counters["host_closing_seconds"] = Median(manyClosingSeconds);
    state.counters["host_whole_run_seconds"] = Median(manyWholeSeconds);
    state.counters["host_shared_template_us_per_component"] = (Median(sharedSeconds) - base) / kManyGroups * 1e6;
    state.counters["host_touch_one_ms"] = Median(touchMilliseconds);
}

} // namespace

BENCHMARK(BM_HostFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
