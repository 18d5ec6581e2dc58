// A benchmark's reference in a process of its own: the bare engine with the
// library's default options, whatever options the player's engine sets in
// the benchmark's process. Each line read from stdin runs one batch and
// answers with its times in seconds: "WALL THREAD_CPU PROCESS_CPU".
//
//   bare_engine_reference calls N     N onCommand calls with two texts a batch
//   bare_engine_reference frames N    N frames of the onUpdate handlers a batch
#include "bench/BareEngineWork.h"
#include "bench/InterleavedRuns.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

int Fail(const std::string& why)
{
    std::fprintf(stderr, "bare_engine_reference: %s\n", why.c_str());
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
    int perBatch = 0;
    const std::string kind = argc == 3 ? argv[1] : "";
    const std::string count = argc == 3 ? argv[2] : "";
    if ((kind != "calls" && kind != "frames") ||
        std::from_chars(count.data(), count.data() + count.size(), perBatch).ec != std::errc() || perBatch <= 0)
        return Fail(kUsage);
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
