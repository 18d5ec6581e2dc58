/*
 * Exposes a Vector3 to scripts as x, y and z plus the shared vector methods and set. The three
 * properties use one getter and one setter, which tell them apart by tiny id.
 */
#include "Core/DOM/VectorScriptObject.h"

#include "Core/DOM/VectorScriptMethods.h"


namespace {

void Set(VectorScriptObject& self, float x, float y, float z) { self.Value().Set(x, y, z); }

}  // namespace

Vector3 VectorScriptObject::FromArguments(JSContext* context, const JS::HandleValueArray& args) noexcept
{
    // The zeros stand for components the script did not pass.
    float components[3] = {0.0f, 0.0f, 0.0f};
    ValueScriptArguments::ReadComponents(context, args, components);
    return Vector3(components[0], components[1], components[2]);
}

void VectorScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    RegisterInOrder(properties, {u"x", u"y", u"z"}, ScriptValueType::Number,
                    static_cast<ScriptPropertyDescriptor::NumberGetter>(&VectorScriptObject::GetComponent),
                    static_cast<ScriptPropertyDescriptor::NumberSetter>(&VectorScriptObject::SetComponent));
}

void VectorScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    VectorScriptMethods<VectorScriptObject>::Register(methods);
    // Declared with four, takes exactly three.
    methods.push_back({"set", &ValueScriptMethod<&Set>, 4});
}

// Tiny ids count from 1 and components from 0, so id 2, which is y, reads component 1.
float VectorScriptObject::GetComponent(int8_t tinyId) { return Value().Component(tinyId - 1); }

void VectorScriptObject::SetComponent(float value, int8_t tinyId)
{
    Vector3& vector = Value();
    // The last branch takes every id but 1 and 2, which means z only while three names are
    // registered.
    if (tinyId == 1)
        vector.SetX(value);
    else if (tinyId == 2)
        vector.SetY(value);
    else
        vector.SetZ(value);
}
