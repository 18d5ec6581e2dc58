// Fuzzed programs against a live script world: a presentation with one
// component of every class, the program placed as one more behavior, three
// frames, then the whole world torn down. The program is made from the
// bytes by a grammar over the world's own classes, properties and methods;
// an input that starts with "//" is a program as it stands (the stored
// cases are such programs). A script error is the world refusing the
// program, which is fine; a crash, a hang or a blow-up is what this looks
// for.
#include "Core/ScriptEngine/ScriptThreadRuntime.h"
#include "Core/Startup/EngineStartup.h"
#include "fuzz/script_api/PrintingScriptHost.h"
#include "fuzz/script_api/ScriptApiNames.h"
#include "fuzz/script_api/ScriptApiStage.h"
#include "fuzz/script_api/ScriptProgramGrammar.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kMaxInput = 1 << 16;
constexpr int kFrames = 3;

bool IsProgramText(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == '/' && data[1] == '/';
}

}  // namespace

// While the thread's context lives, blocks SpiderMonkey allocated are held
// only from its own arenas, which the leak checker does not scan: it would
// call them leaked at every check between inputs. Its stacks end in the
// engine's library anyway (no frame pointers there), so no leak of ours is
// hidden that could be told apart.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmozjs-102.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Sound plays nowhere.
    setenv("TUVIK_AUDIO", "null", 0);
    StartEngine();
    // The thread's script context outlives each world, as on a control
    // thread that plays one presentation after another: every input makes
    // and tears down a world of its own, not the engine. It goes at exit.
    static const struct HeldRuntime {
        ScriptThreadRuntime& runtime = ScriptThreadRuntime::Acquire();
        ~HeldRuntime() { runtime.Release(); }
    } held;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    // TUVIK_FUZZ_VERBOSE shows each program and what it said.
    static const bool verbose = std::getenv("TUVIK_FUZZ_VERBOSE") != nullptr;
    PrintingScriptHost printing;
    ScriptApiStage stage(verbose ? &printing : nullptr);
    const std::string program =
        IsProgramText(data, size)
            ? std::string(reinterpret_cast<const char*>(data), size)
            : ScriptProgramGrammar(ScriptApiNames::Of(stage), data, size).Program();
    if (verbose)
        std::fprintf(stderr, "%s\n", program.c_str());
    stage.Place(program);
    stage.Frames(kFrames);
    return 0;
}
