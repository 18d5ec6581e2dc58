// The benchmarks' main: the engine starts as a player's creation would
// start it, then the benchmarks run.
#include "Core/Startup/EngineStartup.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    StartEngine();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
