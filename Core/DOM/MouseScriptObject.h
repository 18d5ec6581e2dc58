#pragma once
// The global `mouse`: the cursor's position, the cursor and its override,
// and the buttons, from the mouse host. Nothing is cached.
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>

class IScriptMouseHost;

class MouseScriptObject : public BaseScriptObjectImpl<MouseScriptObject> {
public:
    static constexpr const char* kScriptName = "Mouse";
    static constexpr int32_t kClassId = 6;
    static constexpr bool kConstructible = false;

    MouseScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    // The world's named object takes its world's mouse host.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);

    void SetHost(IScriptMouseHost* host) noexcept { host_ = host; }
    float GetX(int8_t tinyId);
    float GetY(int8_t tinyId);
    int32_t GetCursor(int8_t tinyId);
    void SetCursor(int32_t cursor, int8_t tinyId);
    int32_t GetCursorOverride(int8_t tinyId);
    void SetCursorOverride(int32_t cursor, int8_t tinyId);
    // The left, middle and right button by tiny id 5, 6 and 7: 1 down, 0 up.
    float GetButton(int8_t tinyId);

private:
    IScriptMouseHost& Host(int32_t line) const;

    IScriptMouseHost* host_ = nullptr;
};
