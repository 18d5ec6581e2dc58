#pragma once
// Numbers from scripts checked before they reach a component: NaN, the
// infinities, values outside the target type and indexes outside their
// range are script error 3 ("Invalid Argument"), never a wrapped or
// clamped value.
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

namespace ScriptArguments {

void RequireFinite(double value);
// A finite number that fits a float.
float ToFloat(JSContext* context, JS::HandleValue value);
// Rounded to the nearest integer, halves upward, as scripts convert.
int32_t ToInt32(JSContext* context, JS::HandleValue value);
// An integer from `first` to count - 1.
int32_t ToIndex(JSContext* context, JS::HandleValue value, int32_t first, int32_t count);
// Seconds as whole milliseconds, truncated toward zero.
int32_t SecondsToMilliseconds(double seconds);

}  // namespace ScriptArguments
