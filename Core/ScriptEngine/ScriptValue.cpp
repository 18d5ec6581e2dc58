/*
 * Carries values between scripts and native code in both directions. ToNumber is the base of the
 * float and integer conversions, so both inherit its way of dropping a script exception. The Into
 * forms write the same results through a pointer, which must not be null.
 */
#include "Core/ScriptEngine/ScriptValue.h"

#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptContext.h"
#include "Core/ScriptEngine/ScriptNumber.h"
#include "Core/ScriptEngine/ScriptText.h"

#include <utility>

namespace ScriptValue {

double ToNumber(JSContext* context, JS::HandleValue value)
{
    double number = 0;
    if (!JS::ToNumber(context, value, &number)) {
        // Converting an object can run its valueOf, which may throw; left pending, that exception
        // would surface in a later, unrelated engine call.
        JS_ClearPendingException(context);
        return 0;
    }
    return number;
}

void ToFloatInto(JSContext* context, JS::HandleValue value, float* out)
{
    *out = static_cast<float>(ToNumber(context, value));
}

JS::Value FromFloat(float value)
{
    // A NaN with arbitrary bits could be mistaken for another kind of boxed value.
    return JS::CanonicalizedDoubleValue(static_cast<double>(value));
}

int32_t ToInt(JSContext* context, JS::HandleValue value)
{
    // Undefined would become NaN and be reported below.
    if (value.isUndefined())
        return 0;
    if (value.isInt32())
        return value.toInt32();
    int32_t integer = 0;
    // The text "abc" becomes NaN and is reported; an object whose conversion threw is already 0
    // here and passes unreported.
    if (!ScriptNumber::ToInt32Rounded(ToNumber(context, value), &integer)) {
        ScriptContext::ReportScriptError(context, CScriptErrorException::kInvalidArgument);
        return 0;
    }
    return integer;
}

void ToIntInto(JSContext* context, JS::HandleValue value, int32_t* out)
{
    *out = ToInt(context, value);
}

JS::Value FromInt(int32_t value)
{
    return JS::Int32Value(value);
}

bool ToBool(JSContext*, JS::HandleValue value)
{
    return JS::ToBoolean(value);
}

void ToBoolInto(JSContext* context, JS::HandleValue value, bool* out)
{
    *out = ToBool(context, value);
}

JS::Value FromBool(bool value)
{
    return JS::BooleanValue(value);
}

WideString ToString(JSContext* context, JS::HandleValue value)
{
    return ScriptText::ToWide(context, value);
}

void ToStringInto(JSContext* context, JS::HandleValue value, WideString* out)
{
    *out = ScriptValue::ToString(context, value);
}

JS::Value FromString(JSContext* context, const WideString& text)
{
    const std::u16string_view chars = text.View();
    // The explicit length keeps embedded null characters.
    JSString* string = JS_NewUCStringCopyN(context, chars.data(), chars.size());
    if (!string) {
        JS_ClearPendingException(context);
        return JS_GetEmptyStringValue(context);
    }
    return JS::StringValue(string);
}

JS::Value FromStringByValue(JSContext* context, WideString text)
{
    const WideString held = std::move(text);
    return FromString(context, held);
}

}  // namespace ScriptValue
