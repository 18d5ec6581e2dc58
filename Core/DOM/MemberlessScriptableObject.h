#pragma once
// A host object that only names itself and gives its version: no
// properties, no methods.
#include "Core/DOM/IScriptableObject.h"

class MemberlessScriptableObject : public IScriptableObject {
public:
    int32_t GetPropertyCount() override { return 0; }
    bool GetPropertyInfo(int32_t, int32_t, char16_t*, int32_t*, bool*, int32_t*) override { return false; }
    int32_t GetMethodCount() override { return 0; }
    bool GetMethodInfo(int32_t, int32_t, char16_t*, int32_t*) override { return false; }
    void SetProperty(int32_t, const ScriptVariant&) override {}
    void GetProperty(int32_t, ScriptVariant&) override {}
    void CallMethod(const char16_t*, int32_t, const ScriptVariant*, ScriptVariant&) override {}
};
