#include "Core/ScriptEngine/ScriptUserWait.h"

#include "Core/ScriptEngine/ScriptThreadRuntime.h"

// The thread's runtime outlives the wait: the script that waits holds its
// world, and the world the runtime.
ScriptUserWait::ScriptUserWait() noexcept : runtime_(ScriptThreadRuntime::Current())
{
    if (runtime_)
        runtime_->PauseRun();
}

ScriptUserWait::~ScriptUserWait()
{
    if (runtime_)
        runtime_->ResumeRun();
}
