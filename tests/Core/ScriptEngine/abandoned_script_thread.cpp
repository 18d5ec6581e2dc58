// A host that gives up while its control thread still runs a script: main
// returns as soon as the thread's runaway script has started. The watchdog
// stops the script; with "ends" the thread then closes its world, with
// "holds" it keeps its world for ever.
//
// With "tears down" main returns while the thread holds a sound stream id
// and its world: the thread gives the id back and closes its world only
// once the process's exit handlers have begun, after those of the
// process-wide objects made since the engine started.
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptLimits.h"
#include "Platform/SoundKit/SoundStreamIds.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex gLock;
std::condition_variable gChanged;
bool gScriptStarted = false;
// "tears down": the world is made, the exit handler that lets the thread
// go on is in place, the thread holds its id, the process is ending.
bool gWorldMade = false;
bool gHandlerPlaced = false;
bool gHoldsId = false;
bool gExiting = false;

void Announce(bool& flag)
{
    {
        std::lock_guard<std::mutex> hold(gLock);
        flag = true;
    }
    gChanged.notify_all();
}

void AwaitFlag(const bool& flag)
{
    std::unique_lock<std::mutex> hold(gLock);
    gChanged.wait(hold, [&flag] { return flag; });
}

// Runs after the exit handlers of everything made after it was placed and
// before the engine's own, which waits for the thread's context to end.
void LetTeardownGoOn()
{
    Announce(gExiting);
}

void TearingDownThread()
{
    ScriptEngine engine;
    engine.Init(0, 0);
    Announce(gWorldMade);
    AwaitFlag(gHandlerPlaced);
    const int32_t id = SoundStreamIds::Instance().Acquire();
    Announce(gHoldsId);
    AwaitFlag(gExiting);
    // What a world's teardown does with a sound it played.
    SoundStreamIds::Instance().Release(id);
    engine.Shutdown();
    std::puts("world closed");
}

int TearDownAtExit()
{
    std::thread(TearingDownThread).detach();
    AwaitFlag(gWorldMade);
    std::atexit(LetTeardownGoOn);
    Announce(gHandlerPlaced);
    AwaitFlag(gHoldsId);
    std::puts("host gives up");
    std::fflush(stdout);
    return 0;
}

bool Started(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    {
        std::lock_guard<std::mutex> hold(gLock);
        gScriptStarted = true;
    }
    gChanged.notify_all();
    args.rval().setUndefined();
    return true;
}

void ControlThread(bool holds)
{
    ScriptEngine engine;
    ScriptLimits limits;
    limits.runTimeMs = 300;
    engine.SetLimits(limits);
    engine.Init(0, 0);
    engine.DefineFunction("started", &Started, 0);
    const char program[] = "started(); for (;;) {}";
    engine.RunScript("runaway.js", program, sizeof program - 1, nullptr, 1);
    std::puts("script stopped");
    if (holds) {
        for (;;)
            pause();
    }
    engine.Shutdown();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "tears down") == 0)
        return TearDownAtExit();
    const bool holds = argc > 1 && std::strcmp(argv[1], "holds") == 0;
    std::thread(ControlThread, holds).detach();
    std::unique_lock<std::mutex> hold(gLock);
    gChanged.wait(hold, [] { return gScriptStarted; });
    std::puts("host gives up");
    return 0;
}
