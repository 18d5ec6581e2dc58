#pragma once
// Values between scripts and the engine's own kinds: numbers, 32-bit
// integers, floats, booleans and texts. A conversion the script engine
// refuses gives 0, false or the empty text; a number without a 32-bit
// integer (NaN, out of range) is reported as a script error and gives 0.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

namespace ScriptValue {

double ToNumber(JSContext* context, JS::HandleValue value);
void ToFloatInto(JSContext* context, JS::HandleValue value, float* out);
JS::Value FromFloat(float value);
// Undefined gives 0; numbers round to the nearest integer, halves upward.
int32_t ToInt(JSContext* context, JS::HandleValue value);
void ToIntInto(JSContext* context, JS::HandleValue value, int32_t* out);
JS::Value FromInt(int32_t value);
bool ToBool(JSContext* context, JS::HandleValue value);
void ToBoolInto(JSContext* context, JS::HandleValue value, bool* out);
JS::Value FromBool(bool value);
WideString ToString(JSContext* context, JS::HandleValue value);
void ToStringInto(JSContext* context, JS::HandleValue value, WideString* out);
// Every character reaches the script. A string the engine cannot make
// gives the empty string.
JS::Value FromString(JSContext* context, const WideString& text);
JS::Value FromStringByValue(JSContext* context, WideString text);

}  // namespace ScriptValue
