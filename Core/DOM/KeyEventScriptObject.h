#pragma once
// "KeyEvent": the Event properties, the key code, the character and the
// shift, ctrl and caps-lock flags.
#include "Core/DOM/EventScriptObjectImpl.h"

class KeyEventScriptObject final : public EventScriptObjectImpl<KeyEventScriptObject> {
public:
    static constexpr const char* kScriptName = "KeyEvent";
    static constexpr int32_t kClassId = 0xC;
    static constexpr uint32_t kKindGroup = 0x04;
    static constexpr const char16_t* kModule = u"Core\\DOM\\KeyEventScriptObject";
    static constexpr int32_t kKindLine = 87;

    KeyEventScriptObject(JSContext* context, JSObject* object) : EventScriptObjectImpl(context, object) {}
    static void RegisterOwnProperties(ScriptPropertyMap& properties);

private:
    int32_t GetKeyCode(int8_t);
    WideString GetKeyChar(int8_t);
    // The flag of the tiny id (shift, ctrl, caps lock).
    bool GetFlag(int8_t tinyId);
};
