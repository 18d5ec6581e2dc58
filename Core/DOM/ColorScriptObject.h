#pragma once
// "Color": a colour scripts compute with. The properties r, g, b and a are
// integers 0 to 255 over components stored as fractions of 1; the methods
// work on the fractions in place and never clamp.
#include "Core/DOM/SharedValueScriptObject.h"
#include "Core/Utility/Color.h"

class ColorScriptObject final : public SharedValueScriptObject<ColorScriptObject, Color> {
public:
    static constexpr const char* kScriptName = "Color";
    static constexpr int32_t kClassId = 1;
    static constexpr bool kConstructible = true;

    ColorScriptObject(JSContext* context, JSObject* object) : SharedValueScriptObject(context, object) {}

    // new Color(r, g, b, a): integers 0 to 255 over an opaque black.
    static Color FromArguments(JSContext* context, const JS::HandleValueArray& args) noexcept;
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

private:
    int32_t GetComponent(int8_t tinyId);
    void SetComponent(int32_t value, int8_t tinyId);
};
