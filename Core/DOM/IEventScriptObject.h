#pragma once
// What the event dispatcher tells a shared event object before a handler
// runs: the event it describes and the script object it was sent to.
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

class BaseScriptObject;
class CEvent;

class IEventScriptObject {
public:
    // Keeps a counted reference on the event. Raises 0x80043C8C for no
    // event, and (keeping the event) for an event of a kind the object
    // does not describe.
    virtual void SetEvent(CEvent* event) = 0;
    virtual void SetEventTarget(BaseScriptObject* target) = 0;

    // What the object describes now, to put back after a nested delivery.
    virtual CEvent* GetEvent() const = 0;
    virtual JSObject* GetEventTargetObject() const = 0;
    // Puts back an earlier state, none included; no kind check.
    virtual void Restore(CEvent* event, JSObject* target) = 0;

    virtual BaseScriptObject& AsScriptObject() = 0;

protected:
    ~IEventScriptObject() = default;
};
