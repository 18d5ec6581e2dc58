// A host that gives up while its control thread still runs a script: main
// returns as soon as the thread's runaway script has started. The watchdog
// stops the script; with "ends" the thread then closes its world, with
// "holds" it keeps its world for ever.
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptLimits.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex gLock;
std::condition_variable gChanged;
bool gScriptStarted = false;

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
    const bool holds = argc > 1 && std::strcmp(argv[1], "holds") == 0;
    std::thread(ControlThread, holds).detach();
    std::unique_lock<std::mutex> hold(gLock);
    gChanged.wait(hold, [] { return gScriptStarted; });
    std::puts("host gives up");
    return 0;
}
