#pragma once
// Points a shared event object at one delivery's event and target for the
// length of a handler's call, then puts back what it described before (the
// outer delivery's, or nothing).
#include "Core/DOM/IEventScriptObject.h"
#include "Core/Event/CEvent.h"
#include "Core/Utility/RefCounted.h"

class EventObjectBinding {
public:
    EventObjectBinding(JSContext* context, IEventScriptObject& object, CEvent* event, BaseScriptObject* target)
        : object_(object), previousEvent_(object.GetEvent()), previousTarget_(context, object.GetEventTargetObject())
    {
        object.SetEvent(event);
        object.SetEventTarget(target);
    }
    ~EventObjectBinding() { object_.Restore(previousEvent_.Get(), previousTarget_); }
    EventObjectBinding(const EventObjectBinding&) = delete;
    EventObjectBinding& operator=(const EventObjectBinding&) = delete;

private:
    IEventScriptObject& object_;
    RefHolder<CEvent> previousEvent_;
    JS::RootedObject previousTarget_;
};
