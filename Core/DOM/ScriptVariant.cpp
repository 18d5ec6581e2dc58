/*
 * Keeps one value at a time: a setter clears the fields, then sets the type and the field that
 * belongs to it. ToValue and FromValue convert by that type, but the two are not exact inverses.
 */
#include "Core/DOM/ScriptVariant.h"

#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/ScriptValue.h"

// Leaves type_ alone, so each setter has to set it right after the call.
void ScriptVariant::Clear() noexcept
{
    text_ = WideString();
    flag_ = false;
    long_ = 0;
    float_ = 0.0f;
    object_ = nullptr;
}

void ScriptVariant::SetBool(bool value) noexcept
{
    Clear();
    type_ = kBool;
    flag_ = value;
}

void ScriptVariant::SetLong(int32_t value) noexcept
{
    Clear();
    type_ = kLong;
    long_ = value;
}

void ScriptVariant::SetFloat(float value) noexcept
{
    Clear();
    type_ = kFloat;
    float_ = value;
}

void ScriptVariant::SetString(const WideString& value)
{
    Clear();
    type_ = kString;
    text_ = value;
}

void ScriptVariant::SetObject(IScriptableObject* value) noexcept
{
    Clear();
    type_ = kObject;
    object_ = value;
}

JS::Value ScriptVariant::ToValue(JSContext* context) const
{
    switch (type_) {
    case kBool: return JS::BooleanValue(flag_);
    case kLong: return JS::Int32Value(long_);
    case kFloat: return ScriptValue::FromFloat(float_);
    case kString: return ScriptValue::FromString(context, text_);
    default: return JS::NullValue();
    }
}

ScriptVariant ScriptVariant::FromValue(JSContext* context, JS::HandleValue value)
{
    // A script number becomes kFloat even when whole: a kLong 7 passed through ToValue returns as
    // kFloat 7.0. The text "7" stays a string, as no branch converts between kinds.
    ScriptVariant variant;
    if (value.isString())
        variant.SetString(ScriptValue::ToString(context, value));
    else if (value.isNumber())
        variant.SetFloat(ValueScriptArguments::ToFiniteFloat(context, value));
    else if (value.isBoolean())
        variant.SetBool(value.toBoolean());
    return variant;
}
