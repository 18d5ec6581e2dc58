/*
 * Converts script values into native arguments in two ways. The checked path (ToFiniteFloat,
 * ToCheckedInt, Take) throws a script error for a value it cannot use; the quiet path
 * (ToComponent) writes 0 instead, because constructors must not raise. Object arguments are first
 * matched by class id in ObjectOf and then read by TakeValue, where null comes out as false and
 * the caller does nothing.
 */
#include "Core/DOM/ValueScriptArguments.h"

#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/MatrixScriptObject.h"
#include "Core/DOM/RotationScriptObject.h"
#include "Core/DOM/VectorScriptObject.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptNumber.h"
#include "Core/ScriptEngine/ScriptValue.h"

#include <cmath>

namespace ValueScriptArguments {

namespace {

[[noreturn]] void Invalid()
{
    throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
}

double ToNumberChecked(JSContext* context, JS::HandleValue value)
{
    double number = 0.0;
    // A failed conversion leaves an exception pending on the context; it is cleared so that the
    // script error thrown next is the only one in play.
    if (!JS::ToNumber(context, value, &number)) {
        JS_ClearPendingException(context);
        Invalid();
    }
    return number;
}

// The number as a float, when it has a finite one.
bool ToFiniteFloat(double number, float& out) noexcept
{
    // The narrowing comes first because a finite double can still be too large: 1e39 turns into
    // infinity and fails the test. out is overwritten even when the answer is false.
    out = static_cast<float>(number);
    return std::isfinite(out);
}

// The object behind an object argument; null for null. A primitive, or an
// object of none of the classes, is the wrong type.
template <typename... Classes>
BaseScriptObject* ObjectOf(JS::HandleValue value)
{
    if (value.isNull())
        return nullptr;
    if (!value.isObject())
        throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
    BaseScriptObject* native = BaseScriptObject::FromJSObject(&value.toObject());
    // The fold holds only if the class id differs from every listed class, so matching one is
    // enough. The null test must stay in front of it, as the fold reads through native.
    if (!native || ((native->GetClassId() != Classes::kClassId) && ...))
        throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
    return native;
}

// The value of an object of the class into out; false for none (null). An
// object of the class that holds no value (its prototype) is no argument.
template <typename Class, typename Out>
bool TakeValue(BaseScriptObject* native, Out& out)
{
    if (!native)
        return false;
    // The cast is unchecked; it relies on the caller having matched the class id already.
    const auto& typed = static_cast<const Class&>(*native);
    if (!typed.HasValue())
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    out = typed.Read();
    return true;
}

}  // namespace

float ToFiniteFloat(JSContext* context, JS::HandleValue value)
{
    float number = 0.0f;
    if (!ToFiniteFloat(ToNumberChecked(context, value), number))
        Invalid();
    return number;
}

int32_t ToCheckedInt(JSContext* context, JS::HandleValue value)
{
    int32_t number = 0;
    // Halves go upward, so 2.5 gives 3 and -2.5 gives -2.
    if (!ScriptNumber::ToInt32Rounded(ToNumberChecked(context, value), &number))
        Invalid();
    return number;
}

// Null is none of these kinds either, so it too leaves the start value in place.
bool SetsComponent(const JS::Value& value) noexcept
{
    return value.isString() || value.isNumber() || value.isBoolean();
}

// Uses ScriptValue::ToNumber, not ToNumberChecked: a throw leaving a noexcept function would end
// the program.
void ToComponent(JSContext* context, JS::HandleValue value, int32_t& out) noexcept
{
    if (!ScriptNumber::ToInt32Rounded(ScriptValue::ToNumber(context, value), &out))
        out = 0;
}

void ToComponent(JSContext* context, JS::HandleValue value, float& out) noexcept
{
    // The failed conversion has already put an infinity or NaN into out, so it has to be reset
    // here.
    if (!ToFiniteFloat(ScriptValue::ToNumber(context, value), out))
        out = 0.0f;
}

JS::Value CheckedPropertyValue(JSContext* context, ScriptValueType type, JS::HandleValue value)
{
    switch (type) {
    case ScriptValueType::Integer:
        return JS::Int32Value(ToCheckedInt(context, value));
    case ScriptValueType::Number:
        return JS::DoubleValue(ToFiniteFloat(context, value));
    // Other property types pass through unconverted and unchecked.
    default:
        return value;
    }
}

bool Take(JSContext* context, JS::HandleValue value, float& out)
{
    out = ToFiniteFloat(context, value);
    return true;
}

bool Take(JSContext* context, JS::HandleValue value, WideString& out)
{
    out = ScriptValue::ToString(context, value);
    return true;
}

bool Take(JSContext*, JS::HandleValue value, VectorArgument& out)
{
    BaseScriptObject* native = ObjectOf<VectorScriptObject, RotationScriptObject>(value);
    // Both classes fill the same Vector3, so the operation cannot tell which one it was given.
    // Null skips this branch and becomes false in the call below.
    if (native && native->GetClassId() == RotationScriptObject::kClassId)
        return TakeValue<RotationScriptObject>(native, out.value);
    return TakeValue<VectorScriptObject>(native, out.value);
}

bool Take(JSContext*, JS::HandleValue value, DirectionArgument& out)
{
    return TakeValue<VectorScriptObject>(ObjectOf<VectorScriptObject>(value), out.value);
}

bool Take(JSContext*, JS::HandleValue value, ColorArgument& out)
{
    return TakeValue<ColorScriptObject>(ObjectOf<ColorScriptObject>(value), out.value);
}

bool Take(JSContext*, JS::HandleValue value, MatrixArgument& out)
{
    return TakeValue<MatrixScriptObject>(ObjectOf<MatrixScriptObject>(value), out.value);
}

bool TakeNumberAndObject(JSContext* context, const JS::CallArgs& args, int32_t& number, JSObject*& object)
{
    if (args.length() != 2)
        throw CScriptErrorException(CScriptErrorException::kArgumentCount);
    // Tested before the number is converted, so a call with NaN and null does nothing instead of
    // raising, and both outputs stay untouched. Undefined is not null and raises the type error
    // below.
    if (args[1].isNull())
        return false;
    if (!args[1].isObject())
        throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
    number = ToCheckedInt(context, args[0]);
    object = &args[1].toObject();
    return true;
}

}  // namespace ValueScriptArguments
