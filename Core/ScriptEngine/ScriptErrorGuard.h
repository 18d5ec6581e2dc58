#pragma once
// No exception ever reaches the JavaScript engine: a native's work runs
// inside this guard, which reports a CScriptErrorException with its index
// and anything else as the general script error, so the script goes on.
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptContext.h"

template <typename Work>
void RunReportingErrors(JSContext* context, Work&& work) noexcept
{
    try {
        work();
    } catch (const CScriptErrorException& error) {
        ScriptContext::ReportScriptError(context, error.GetIndex());
    } catch (...) {
        ScriptContext::ReportScriptError(context, CScriptErrorException::kGeneral);
    }
}
