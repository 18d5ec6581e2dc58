#pragma once
// "Rotation": three angles held in radians. The properties x, y and z read
// and write degrees; the constructor, the text forms and the vector methods
// use the radians.
#include "Core/DOM/SharedValueScriptObject.h"
#include "Core/Utility/EulerRotation.h"

class RotationScriptObject final : public SharedValueScriptObject<RotationScriptObject, EulerRotation> {
public:
    static constexpr const char* kScriptName = "Rotation";
    static constexpr int32_t kClassId = 4;
    static constexpr bool kConstructible = true;

    RotationScriptObject(JSContext* context, JSObject* object) : SharedValueScriptObject(context, object) {}

    // new Rotation(x, y, z): radians over (0, 0, 0).
    static EulerRotation FromArguments(JSContext* context, const JS::HandleValueArray& args) noexcept;
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

private:
    float GetDegrees(int8_t tinyId);
    void SetDegrees(float value, int8_t tinyId);
};
