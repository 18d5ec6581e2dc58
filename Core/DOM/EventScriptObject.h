#pragma once
// "Event": the object a handler of any event other than mouse and key
// events receives.
#include "Core/DOM/EventScriptObjectImpl.h"

class EventScriptObject final : public EventScriptObjectImpl<EventScriptObject> {
public:
    static constexpr const char* kScriptName = "Event";
    static constexpr int32_t kClassId = 0xA;
    // Any kind of event.
    static constexpr uint32_t kKindGroup = 0;
    static constexpr const char16_t* kModule = u"Core\\DOM\\EventScriptObject";
    static constexpr int32_t kKindLine = 0;

    EventScriptObject(JSContext* context, JSObject* object) : EventScriptObjectImpl(context, object) {}
    static void RegisterOwnProperties(ScriptPropertyMap&) {}
};
