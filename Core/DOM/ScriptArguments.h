#pragma once
// Numbers from scripts for the asset and context objects, checked before
// they reach a component: NaN, the infinities, values outside the target
// type and indexes outside their range are script error 3 ("Invalid
// Argument"), never a wrapped or clamped value. Plain numbers go through
// ValueScriptArguments.
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

namespace ScriptArguments {

void RequireFinite(double value);
// An integer from `first` to count - 1.
int32_t ToIndex(JSContext* context, JS::HandleValue value, int32_t first, int32_t count);
// Seconds as whole milliseconds, truncated toward zero.
int32_t SecondsToMilliseconds(double seconds);

}  // namespace ScriptArguments
