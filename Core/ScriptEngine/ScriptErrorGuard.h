#pragma once
// No exception ever reaches the JavaScript engine: a native's work runs
// inside this guard, which reports a CScriptErrorException with its index
// and anything else as the general script error, so the script goes on.
// Inside a stopped run a failure is the stop's doing: the stop is the one
// report.
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptContext.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"

inline bool IsInStoppedRun() noexcept
{
    const ScriptThreadRuntime* runtime = ScriptThreadRuntime::Current();
    return runtime && runtime->IsStopped();
}

template <typename Work>
void RunReportingErrors(JSContext* context, Work&& work) noexcept
{
    try {
        work();
    } catch (const CScriptErrorException& error) {
        if (!IsInStoppedRun())
            ScriptContext::ReportScriptError(context, error.GetIndex());
    } catch (...) {
        if (!IsInStoppedRun())
            ScriptContext::ReportScriptError(context, CScriptErrorException::kGeneral);
    }
}
