#pragma once
// The global `window`: the size of the player's view, from the window host.
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>

class IScriptWindowHost;

class WindowScriptObject : public BaseScriptObjectImpl<WindowScriptObject> {
public:
    static constexpr const char* kScriptName = "Window";
    static constexpr int32_t kClassId = 9;
    static constexpr bool kConstructible = false;

    WindowScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    // The world's named object takes its world's window host.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);

    void SetHost(IScriptWindowHost* host) noexcept { host_ = host; }
    float GetWidth(int8_t tinyId);
    float GetHeight(int8_t tinyId);

private:
    IScriptWindowHost& Host(int32_t line) const;

    IScriptWindowHost* host_ = nullptr;
};
