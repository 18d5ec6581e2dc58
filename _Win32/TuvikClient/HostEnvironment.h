#pragma once
// What the control tells the scripts of their host: the browser control
// ("ActiveX", version 2.0), an object without properties or methods that
// the player publishes as the container of its "player" object.
#include "Core/DOM/IScriptableObject.h"

class HostEnvironment final : public IScriptableObject {
public:
    void GetName(int32_t capacity, char16_t* buffer) override;
    float GetVersion() override { return 2.0f; }
    int32_t GetPropertyCount() override { return 0; }
    bool GetPropertyInfo(int32_t, int32_t, char16_t*, int32_t*, bool*, int32_t*) override { return false; }
    int32_t GetMethodCount() override { return 0; }
    bool GetMethodInfo(int32_t, int32_t, char16_t*, int32_t*) override { return false; }
    void SetProperty(int32_t, const ScriptVariant&) override {}
    void GetProperty(int32_t, ScriptVariant&) override {}
    void CallMethod(const char16_t*, int32_t, const ScriptVariant*, ScriptVariant&) override {}
};
