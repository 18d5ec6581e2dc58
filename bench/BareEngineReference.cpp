// A benchmark's reference in a process of its own: the bare engine with the
// library's default options, whatever options the player's engine sets in
// the benchmark's process. Each line read from stdin runs one batch and
// answers with its times in seconds: "WALL THREAD_CPU PROCESS_CPU".
//
//   bare_engine_reference calls N     N onCommand calls with two texts a batch
//   bare_engine_reference frames N    N frames of the onUpdate handlers a batch
#include "bench/BareEngineWork.h"
#include "bench/InterleavedRuns.h"
#include "Common/Code/CommandLineMistake.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char* kProgram = "bare_engine_reference";

int Fail(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
    return 1;
}

std::string TimesLine(const RunTimes& times)
{
    std::string line;
    for (const double seconds : {times.wallSeconds, times.threadCpuSeconds, times.processCpuSeconds}) {
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds);
        if (!line.empty())
            line += ' ';
        line.append(buffer, written.ptr);
    }
    return line;
}

// Batches on request until stdin ends.
void Serve(const std::function<void()>& batch)
{
    std::string request;
    while (std::getline(std::cin, request))
        std::cout << TimesLine(TimeOnce(batch)) << std::endl;
}

}  // namespace

constexpr const char* kUsage = "usage: bare_engine_reference calls|frames COUNT";

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::printf("%s\n"
                    "  The benchmarks' reference in a process of its own: each line read from standard input\n"
                    "  runs one batch of COUNT onCommand calls (calls) or COUNT frames of the onUpdate\n"
                    "  handlers (frames) and answers \"WALL THREAD_CPU PROCESS_CPU\" in seconds.\n",
                    kUsage);
        return 0;
    }
    if (argc > 1 && argv[1][0] == '-')
        return TellCommandLineMistake(kProgram, UnknownArgument(argv[1]));
    if (argc != 3)
        return TellCommandLineMistake(kProgram, argc < 3 ? "no calls|frames COUNT given" : UnknownArgument(argv[3]));
    const std::string kind = argv[1];
    const std::string count = argv[2];
    if (kind != "calls" && kind != "frames")
        return TellCommandLineMistake(kProgram, "needs calls or frames, not " + kind);
    int perBatch = 0;
    const auto parsed = std::from_chars(count.data(), count.data() + count.size(), perBatch);
    if (parsed.ec != std::errc() || parsed.ptr != count.data() + count.size() || perBatch <= 0)
        return TellCommandLineMistake(kProgram, "COUNT needs a whole number above 0, not " + count);
    if (!JS_Init())
        return Fail("the engine did not start");
    JSContext* context = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!context || !JS::InitSelfHostedCode(context))
        return Fail("no engine context");
    {
        if (kind == "calls") {
            BareEngineWork::CommandCalls calls(context);
            Serve([&] { calls.Calls(perBatch); });
        } else {
            BareEngineWork::UpdateFrames frames(context);
            Serve([&] {
                for (int i = 0; i < perBatch; ++i)
                    frames.Frame();
            });
        }
    }
    JS_DestroyContext(context);
    JS_ShutDown();
    return 0;
}
