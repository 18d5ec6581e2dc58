#pragma once
// What went wrong when the engine refused a run: the exception the script
// left, or the limit the interrupt callback enforced.
#include "Core/ScriptEngine/ScriptErrorRecord.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

namespace ScriptFailure {

// Takes the pending exception (or the stop reason) into the record; false
// when there is nothing to report.
bool Describe(JSContext* context, ScriptErrorRecord* record);
// The running script's file name and line.
void DescribeCaller(JSContext* context, ScriptErrorRecord* record);

}  // namespace ScriptFailure
