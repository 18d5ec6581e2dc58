// The benchmarks' main: the command line is read first, then the engine
// starts as a player's creation would start it, then the benchmarks run.
#include "Common/Code/CommandLineMistake.h"
#include "Core/Startup/EngineStartup.h"

#include <benchmark/benchmark.h>

#include <filesystem>

int main(int argc, char** argv)
{
    // The library takes its own options out (and answers --help itself);
    // whatever is left it does not know.
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        return TellCommandLineMistake(std::filesystem::path(argv[0]).filename().string(),
                                      UnknownArgument(argv[1]));
    StartEngine();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
