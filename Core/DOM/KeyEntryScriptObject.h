#pragma once
// One key of the global `key`: its name, its engine key code and whether it
// is down now (asked of the key host at every read).
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>

class IScriptKeyHost;

class KeyEntryScriptObject : public BaseScriptObjectImpl<KeyEntryScriptObject> {
public:
    static constexpr const char* kScriptName = "yyz";
    static constexpr int32_t kClassId = 0x10;
    static constexpr bool kConstructible = false;

    KeyEntryScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    void Set(const WideString& name, int32_t code, IScriptKeyHost* host);
    const WideString& GetName() const noexcept { return name_; }
    int32_t GetCode(int8_t tinyId);
    // Up for a key without key host (the class's prototype).
    bool GetPressed(int8_t tinyId);

private:
    WideString name_;
    int32_t code_ = 0;
    IScriptKeyHost* host_ = nullptr;
};
