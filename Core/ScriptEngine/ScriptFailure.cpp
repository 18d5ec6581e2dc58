/*
 * Turns a refused run into an error record, from either the exception pending on the context or
 * the stop reason kept by the thread's runtime. A pending exception wins; the stop reason is
 * reported only when there is none. Both are taken rather than read, so a failure has to be
 * described once, right after the run.
 */
#include "Core/ScriptEngine/ScriptFailure.h"

#include "Core/ScriptEngine/ScriptText.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"

#include <string>

namespace ScriptFailure {
namespace {

const char* const kOutOfMemory = "out of memory";

bool DescribeStop(ScriptErrorRecord* record)
{
    ScriptThreadRuntime* runtime = ScriptThreadRuntime::Current();
    if (!runtime)
        return false;
    switch (runtime->TakeStopReason(record)) {
    case ScriptThreadRuntime::StopReason::TimeLimit:
        record->message = WideString(("script stopped: it ran longer than " +
                                      std::to_string(runtime->GetStoppedRunTimeMs()) + " ms")
                                         .c_str());
        return true;
    case ScriptThreadRuntime::StopReason::MemoryLimit:
        record->message = WideString(kOutOfMemory);
        return true;
    // Ended and None leave the record's message alone and answer false, so the caller has nothing
    // to report.
    case ScriptThreadRuntime::StopReason::Ended:
        // The thread's run is over: nothing for the user to mend.
    case ScriptThreadRuntime::StopReason::None:
        break;
    }
    return false;
}

}  // namespace

bool Describe(JSContext* context, ScriptErrorRecord* record)
{
    if (!JS_IsExceptionPending(context))
        return DescribeStop(record);
    JS::ExceptionStack exception(context);
    // Stealing clears the exception from the context, so code that runs later does not meet it
    // again.
    if (!JS::StealPendingExceptionStack(context, &exception))
        return false;
    // Whatever the script left behind, the stop reason of this run is moot.
    ScriptErrorRecord unused;
    // Called only to take the reason off the runtime; the throwaway record keeps a stop message
    // out of the caller's.
    DescribeStop(&unused);
    JS::ErrorReportBuilder builder(context);
    // WithSideEffects lets the builder run the thrown value's own toString, which can throw in
    // turn; that second exception is cleared before giving up.
    if (!builder.init(context, exception, JS::ErrorReportBuilder::WithSideEffects)) {
        JS_ClearPendingException(context);
        return false;
    }
    const JSErrorReport* report = builder.report();
    const char* message = report && report->message() ? report->message().c_str() : nullptr;
    // An absent or empty report message falls back to the thrown value's string form.
    record->message = ScriptText::FromUtf8(message && *message ? message : builder.toStringResult().c_str());
    if (report) {
        record->errorNumber = static_cast<int32_t>(report->errorNumber);
        record->fileName = ScriptText::FromUtf8(report->filename);
        record->line = static_cast<int32_t>(report->lineno);
    }
    return true;
}

void DescribeCaller(JSContext* context, ScriptErrorRecord* record)
{
    JS::AutoFilename file;
    unsigned line = 0;
    // Without a scripted caller the record keeps the file name and line it came with.
    if (JS::DescribeScriptedCaller(context, &file, &line)) {
        record->fileName = ScriptText::FromUtf8(file.get());
        record->line = static_cast<int32_t>(line);
    }
}

}  // namespace ScriptFailure
