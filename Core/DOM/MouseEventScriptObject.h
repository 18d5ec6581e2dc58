/*
 * Declares a script class that adds two position getters to what the shared event template
 * supplies.
 */
#pragma once
// "MouseEvent": the Event properties and the cursor position.
#include "Core/DOM/EventScriptObjectImpl.h"

class MouseEventScriptObject final : public EventScriptObjectImpl<MouseEventScriptObject> {
public:
    static constexpr const char* kScriptName = "MouseEvent";
    static constexpr int32_t kClassId = 0xB;
    static constexpr uint32_t kKindGroup = 0x08;
    static constexpr const char16_t* kModule = u"Core\\DOM\\MouseEventScriptObject";
    static constexpr int32_t kKindLine = 84;

    MouseEventScriptObject(JSContext* context, JSObject* object) : EventScriptObjectImpl(context, object) {}
    static void RegisterOwnProperties(ScriptPropertyMap& properties);

private:
    // The tiny id is there to fit the integer getter signature; each getter serves one property,
    // so it goes unused.
    int32_t GetPositionX(int8_t);
    int32_t GetPositionY(int8_t);
};
