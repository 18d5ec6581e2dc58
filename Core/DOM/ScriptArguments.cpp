#include "Core/DOM/ScriptArguments.h"

#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptNumber.h"

#include <cfloat>
#include <cmath>

namespace ScriptArguments {
namespace {

[[noreturn]] void Refuse()
{
    throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
}

double ToFiniteNumber(JSContext* context, JS::HandleValue value)
{
    double number = 0.0;
    if (!JS::ToNumber(context, value, &number)) {
        JS_ClearPendingException(context);
        Refuse();
    }
    RequireFinite(number);
    return number;
}

}  // namespace

void RequireFinite(double value)
{
    if (!std::isfinite(value))
        Refuse();
}

float ToFloat(JSContext* context, JS::HandleValue value)
{
    const double number = ToFiniteNumber(context, value);
    if (std::fabs(number) > FLT_MAX)
        Refuse();
    return static_cast<float>(number);
}

int32_t ToInt32(JSContext* context, JS::HandleValue value)
{
    if (value.isInt32())
        return value.toInt32();
    int32_t integer = 0;
    if (!ScriptNumber::ToInt32Rounded(ToFiniteNumber(context, value), &integer))
        Refuse();
    return integer;
}

int32_t ToIndex(JSContext* context, JS::HandleValue value, int32_t first, int32_t count)
{
    const int32_t index = ToInt32(context, value);
    if (index < first || index >= count)
        Refuse();
    return index;
}

int32_t SecondsToMilliseconds(double seconds)
{
    RequireFinite(seconds);
    const double milliseconds = std::trunc(seconds * 1000.0);
    if (milliseconds < -2147483648.0 || milliseconds > 2147483647.0)
        Refuse();
    return static_cast<int32_t>(milliseconds);
}

}  // namespace ScriptArguments
