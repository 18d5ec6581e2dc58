/*
 * Checks script numbers and converts them to int32_t, throwing an invalid-argument error for
 * whatever does not fit.
 */
#include "Core/DOM/ScriptArguments.h"

#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/CScriptErrorException.h"

#include <cmath>

namespace ScriptArguments {
namespace {

[[noreturn]] void Refuse()
{
    throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
}

}  // namespace

void RequireFinite(double value)
{
    if (!std::isfinite(value))
        Refuse();
}

int32_t ToIndex(JSContext* context, JS::HandleValue value, int32_t first, int32_t count)
{
    const int32_t index = ValueScriptArguments::ToCheckedInt(context, value);
    // With first 0 and count 3, the indexes 0 to 2 pass; a count of 0 then refuses every index.
    if (index < first || index >= count)
        Refuse();
    return index;
}

int32_t SecondsToMilliseconds(double seconds)
{
    RequireFinite(seconds);
    const double milliseconds = std::trunc(seconds * 1000.0);
    // Checked before the cast, which is undefined for a double outside int32_t. It also catches a
    // finite input whose product overflows to infinity.
    if (milliseconds < -2147483648.0 || milliseconds > 2147483647.0)
        Refuse();
    return static_cast<int32_t>(milliseconds);
}

}  // namespace ScriptArguments
