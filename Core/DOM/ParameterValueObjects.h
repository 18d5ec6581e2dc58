#pragma once
// The value objects that stand for a component's colour, vector and
// rotation behavior parameters: each shares the parameter's value, so a
// change through it changes the parameter in place.
#include "Core/Utility/BVSParam.h"

#include <cstdint>

class BaseScriptObject;
class MainScriptContext;

namespace ParameterValueObjects {

// Colour, vector and rotation parameters have value objects.
bool IsValueType(int32_t parameterType) noexcept;
// A new, unrooted object of the parameter's value class sharing its value;
// null for another type or a world without the class.
BaseScriptObject* Make(MainScriptContext& context, const CBVSParam& parameter);
// Makes the object share the parameter's current value.
void Bind(BaseScriptObject& object, const CBVSParam& parameter);

}  // namespace ParameterValueObjects
