// Memory over long runs of the page host: every sample, and two behaviors
// that make and remove components every frame, played off-screen at once
// (`tuvik-host --headless`, one process each) for TUVIK_SOAK_MINUTES
// minutes (default 5), each process's resident memory read from outside
// every 15 seconds. Unlike the other programs this one takes minutes: run
// it by hand.
// Counters, for each presentation NAME (the sample's file name without
// ".qx", or a behavior's name):
// `NAME_mb_at_Mmin`   resident memory at minute M, in MB;
// `NAME_mb_first`     at the first reading (15 s), in MB;
// `NAME_levels_off_s` the time from which every later reading stays within
//                     kSteady of the last one: where the memory levels off
//                     (the whole run when it never does);
// `NAME_mb_per_min_late` the growth over the run's second half, per minute;
// `NAME_ended_early`  1 when the host ended before the soak did (its
//                     figures then go up to its end);
// `NAME_made`         for the behaviors, the groups made (their count as the
//                     behavior last printed it, every 600 frames).
// The behaviors: `churn` makes a group holding a model, a light and a
// camera, attaches it to the layer and detaches the one of the frame
// before, and drops it; what it made is garbage once dropped, so its
// memory must level off. `churn-listed` makes its group with the layer as
// the constructor's parent and attaches and detaches it. The constructor's
// listing in `layer.groups` is kept only once a script has read that
// collection, which this one never does: its memory must level off too.
// The hosts play the engine library built beside them, through a registry
// store of the benchmark's own.
#include "bench/HostRun.h"
#include "bench/HostSoakRun.h"
#include "bench/ScratchDirectory.h"
#include "samples/SampleCatalog.h"
#include "samples/SampleWriter.h"
#include "tests/support/HostileFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr auto kReadingEvery = std::chrono::seconds(15);
constexpr int kReadingsEachMinute = 4;
constexpr int kDefaultMinutes = 5;
constexpr int kMostMinutes = 600;
// Readings this close to the last (the larger of the two) count as level.
constexpr double kSteadyShare = 0.03;
constexpr double kSteadyMegabytes = 8.0;
constexpr const char* kMadeLine = "output: made ";

const std::string kChurn = "var n = 0, last = null;\n"
                           "function onUpdate(e) {\n"
                           "  var layer = parent.layers[0];\n"
                           "  var g = new Group('churn' + n);\n"
                           "  g.attach(new Model('Hull')); g.attach(new Light('Lamp')); g.attach(new Camera('Eye'));\n"
                           "  layer.attach(g);\n"
                           "  if (last) layer.detach(last);\n"
                           "  last = g;\n"
                           "  if (++n % 600 == 0) output('made ' + n);\n"
                           "}\n";
const std::string kChurnListed = "var n = 0;\n"
                                 "function onUpdate(e) {\n"
                                 "  var layer = parent.layers[0];\n"
                                 "  var g = new Group('listed' + n, layer);\n"
                                 "  layer.attach(g); layer.detach(g);\n"
                                 "  if (++n % 600 == 0) output('made ' + n);\n"
                                 "}\n";

struct Played {
    std::string name;
    std::string file;
    std::future<HostSoakFigures> run;
};

int SoakMinutes()
{
    const char* text = std::getenv("TUVIK_SOAK_MINUTES");
    const int minutes = text ? std::atoi(text) : kDefaultMinutes;
    return std::clamp(minutes, 1, kMostMinutes);
}

double Megabytes(uint64_t bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

// The seconds from which every reading stays level with the last one.
double LevelsOffAt(const std::vector<uint64_t>& readings)
{
    const double last = Megabytes(readings.back());
    const double band = std::max(kSteadyMegabytes, last * kSteadyShare);
    size_t from = readings.size() - 1;
    while (from > 0 && std::abs(Megabytes(readings[from - 1]) - last) <= band)
        --from;
    return static_cast<double>((from + 1) * kReadingEvery.count());
}

// The count of groups the behavior last printed, or 0.
double MadeCount(const std::vector<std::string>& lines)
{
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->starts_with(kMadeLine))
            return std::atof(line->c_str() + std::string(kMadeLine).size());
    return 0.0;
}

void Report(benchmark::State& state, const std::string& name, const HostSoakFigures& figures)
{
    // A host that ended early is reported up to its end.
    std::vector<uint64_t> readings = figures.residentBytes;
    readings.erase(std::find(readings.begin(), readings.end(), 0), readings.end());
    state.counters[name + "_ended_early"] = figures.playedThrough ? 0.0 : 1.0;
    if (readings.empty())
        return;
    state.counters[name + "_mb_first"] = Megabytes(readings.front());
    for (size_t minute = 1; minute * kReadingsEachMinute <= readings.size(); ++minute)
        state.counters[name + "_mb_at_" + std::to_string(minute) + "min"] =
            Megabytes(readings[minute * kReadingsEachMinute - 1]);
    state.counters[name + "_levels_off_s"] = LevelsOffAt(readings);
    const size_t half = readings.size() / 2;
    const double halfMinutes = static_cast<double>((readings.size() - half) * kReadingEvery.count()) / 60.0;
    state.counters[name + "_mb_per_min_late"] =
        (Megabytes(readings.back()) - Megabytes(readings[half ? half - 1 : 0])) / halfMinutes;
    if (const double made = MadeCount(figures.lines))
        state.counters[name + "_made"] = made;
}

std::string ShortName(const std::string& fileName)
{
    return fileName.ends_with(".qx") ? fileName.substr(0, fileName.size() - 3) : fileName;
}

void BM_HostSoak(benchmark::State& state)
{
    const int readings = SoakMinutes() * kReadingsEachMinute;
    const ScratchDirectory scratch;
    if (!UseOwnRegistryStore(TUVIK_HOST_PROGRAM, scratch.PathOf("root"))) {
        state.SkipWithError("the host could not register its engine library");
        return;
    }
    std::vector<Played> played;
    SampleWriter writer;
    for (const SampleEntry& entry : SampleCatalog())
        played.push_back({ShortName(entry.fileName), writer.Write(entry, scratch.Path()).string(), {}});
    played.push_back({"churn", scratch.Write("churn.qx", hostile::GroupsInOneLayerWithBehavior(0, kChurn)), {}});
    played.push_back({"churn-listed",
                      scratch.Write("churn-listed.qx", hostile::GroupsInOneLayerWithBehavior(0, kChurnListed)), {}});
    for (auto _ : state) {
        for (Played& one : played)
            one.run = std::async(std::launch::async, SoakHost, TUVIK_HOST_PROGRAM, one.file,
                                 scratch.PathOf(one.name + ".out"), kReadingEvery, readings);
        for (Played& one : played)
            Report(state, one.name, one.run.get());
    }
}

} // namespace

BENCHMARK(BM_HostSoak)->Iterations(1)->Unit(benchmark::kSecond);
