#pragma once
// The argument patterns of the value classes' methods and the checks every
// number from a script passes before it reaches a value: NaN, the
// infinities, numbers beyond a float's range and values whose conversion
// fails are script error 3 ("Invalid Argument"). An object argument must be
// an object of a class the method takes (script error 2 otherwise); null
// makes the call do nothing. A constructor's arguments are not checked:
// what has no value becomes 0, so `new` always makes an object with one.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/ScriptPropertyDescriptor.h"
#include "Core/ScriptEngine/SpiderMonkey.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Vector3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// A Vector or a Rotation (its radians).
struct VectorArgument {
    Vector3 value;
};
// A Vector only.
struct DirectionArgument {
    Vector3 value;
};
struct ColorArgument {
    Color value;
};
struct MatrixArgument {
    Matrix4x4 value;
};
// Any number of arguments, all ignored.
struct AnyArguments {};

namespace ValueScriptArguments {

// The number as a finite float.
float ToFiniteFloat(JSContext* context, JS::HandleValue value);
// The number rounded to a 32-bit integer (halves upward); a number without
// one (NaN, the infinities, beyond 32 bits) is invalid too.
int32_t ToCheckedInt(JSContext* context, JS::HandleValue value);
// Whether a constructor argument sets its component: a string, number or
// boolean; objects and undefined keep the start value.
bool SetsComponent(const JS::Value& value) noexcept;
// A constructor argument that sets its component, converted without a
// script error: a number without a 32-bit integer (NaN, the infinities,
// beyond 32 bits, a text that is no number) or without a finite float gives 0.
void ToComponent(JSContext* context, JS::HandleValue value, int32_t& out) noexcept;
void ToComponent(JSContext* context, JS::HandleValue value, float& out) noexcept;
// The first arguments of a constructor into the components they set; the
// others keep their start values. Never raises, so the object made always
// holds a value.
template <typename Number, size_t Count>
void ReadComponents(JSContext* context, const JS::HandleValueArray& args, Number (&components)[Count]) noexcept
{
    for (size_t i = 0; i < std::min<size_t>(args.length(), Count); ++i) {
        if (SetsComponent(args[i]))
            ToComponent(context, args[i], components[i]);
    }
}
// A property assignment's value, checked and converted for the property's
// type: an integer as its rounded integer, a number as a finite number.
JS::Value CheckedPropertyValue(JSContext* context, ScriptValueType type, JS::HandleValue value);

// Each takes one argument into its out value; false for null (the call then
// does nothing).
bool Take(JSContext* context, JS::HandleValue value, float& out);
bool Take(JSContext* context, JS::HandleValue value, WideString& out);
bool Take(JSContext* context, JS::HandleValue value, VectorArgument& out);
bool Take(JSContext* context, JS::HandleValue value, DirectionArgument& out);
bool Take(JSContext* context, JS::HandleValue value, ColorArgument& out);
bool Take(JSContext* context, JS::HandleValue value, MatrixArgument& out);
inline bool Take(JSContext*, JS::HandleValue, AnyArguments&) { return true; }

// A (number, object) call: exactly two arguments (script error 1), the
// second an object (error 2) and the first a checked 32-bit integer. False
// for a null object: the call then does nothing.
bool TakeNumberAndObject(JSContext* context, const JS::CallArgs& args, int32_t& number, JSObject*& object);

}  // namespace ValueScriptArguments
