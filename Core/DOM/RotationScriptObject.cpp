/*
 * Exposes an Euler rotation to scripts, with x, y and z converted to and from degrees while the
 * constructor takes radians. The vector methods come from a shared template and lookAt is added to
 * them; the getter, the setter and lookAt all work on the object's one held value.
 */
#include "Core/DOM/RotationScriptObject.h"

#include "Core/DOM/VectorScriptMethods.h"
#include "Core/DOM/VectorScriptObject.h"

namespace {

void LookAt(RotationScriptObject& self, const DirectionArgument& direction) { self.Value().LookAt(direction.value); }

}  // namespace

EulerRotation RotationScriptObject::FromArguments(JSContext* context, const JS::HandleValueArray& args) noexcept
{
    // The same numbers as a Vector's, taken as radians.
    const Vector3 radians = VectorScriptObject::FromArguments(context, args);
    // Arguments are not converted: new Rotation(3.14159, 0, 0) then reads x as about 180.
    return EulerRotation(radians.X(), radians.Y(), radians.Z());
}

void RotationScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    RegisterInOrder(properties, {u"x", u"y", u"z"}, ScriptValueType::Number,
                    static_cast<ScriptPropertyDescriptor::NumberGetter>(&RotationScriptObject::GetDegrees),
                    static_cast<ScriptPropertyDescriptor::NumberSetter>(&RotationScriptObject::SetDegrees));
}

void RotationScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    VectorScriptMethods<RotationScriptObject>::Register(methods);
    methods.push_back({"lookAt", &ValueScriptMethod<&LookAt>, 1});
}

float RotationScriptObject::GetDegrees(int8_t tinyId)
{
    const EulerRotation& rotation = Value();
    // Ids follow the registration order x, y, z from 1, so whatever is neither 1 nor 2 is z.
    return tinyId == 1 ? rotation.GetXDegrees() : tinyId == 2 ? rotation.GetYDegrees() : rotation.GetZDegrees();
}

void RotationScriptObject::SetDegrees(float value, int8_t tinyId)
{
    // Held by reference: a copy would take the new angle and then be lost.
    EulerRotation& rotation = Value();
    if (tinyId == 1)
        rotation.SetXDegrees(value);
    else if (tinyId == 2)
        rotation.SetYDegrees(value);
    else
        rotation.SetZDegrees(value);
}
