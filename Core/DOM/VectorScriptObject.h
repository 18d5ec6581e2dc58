#pragma once
// "Vector": a point, direction or scale of three floats scripts compute
// with; the methods work in place on the receiver unless they answer a
// result.
#include "Core/DOM/SharedValueScriptObject.h"
#include "Core/Utility/Vector3.h"

class VectorScriptObject final : public SharedValueScriptObject<VectorScriptObject, Vector3> {
public:
    static constexpr const char* kScriptName = "Vector";
    static constexpr int32_t kClassId = 2;
    static constexpr bool kConstructible = true;

    VectorScriptObject(JSContext* context, JSObject* object) : SharedValueScriptObject(context, object) {}

    // new Vector(x, y, z) over (0, 0, 0).
    static Vector3 FromArguments(JSContext* context, const JS::HandleValueArray& args) noexcept;
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

private:
    float GetComponent(int8_t tinyId);
    void SetComponent(float value, int8_t tinyId);
};
