#pragma once
// The state and the three properties every event object shares (name,
// type, object), for the Event, MouseEvent and KeyEvent classes. The object
// holds a counted reference on its event and roots its target, so a script
// that keeps the object past its handler never reaches a freed event or
// target; outside a delivery it describes nothing (name "", type 0, object
// null).
#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/IEventScriptObject.h"
#include "Core/Event/CEvent.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"
#include "Core/Utility/RefCounted.h"

#include <memory>

namespace EventScriptProperties {
constexpr int8_t kName = 1;
constexpr int8_t kType = 2;
constexpr int8_t kObject = 3;

// A read-only, permanent property read by the getter.
std::unique_ptr<ScriptPropertyDescriptor> ReadOnly(const char16_t* name, ScriptValueType type,
                                                   ScriptPropertyDescriptor::Getter getter);
// 0x80043C8C from the given module.
[[noreturn]] void Raise(const char16_t* module, int32_t line);
}  // namespace EventScriptProperties

template <typename Derived>
class EventScriptObjectImpl : public BaseScriptObjectImpl<Derived>, public IEventScriptObject {
public:
    static constexpr bool kConstructible = false;

    static BaseScriptObject* Create(int32_t, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray&)
    {
        return object ? new Derived(context, object) : nullptr;
    }

    static void RegisterProperties(ScriptPropertyMap& properties)
    {
        using namespace EventScriptProperties;
        using Descriptor = ScriptPropertyDescriptor;
        properties[kName] = ReadOnly(u"name", ScriptValueType::Text,
                                     static_cast<Descriptor::TextGetter>(&EventScriptObjectImpl::GetEventName));
        properties[kType] = ReadOnly(u"type", ScriptValueType::Integer,
                                     static_cast<Descriptor::IntegerGetter>(&EventScriptObjectImpl::GetEventType));
        properties[kObject] = ReadOnly(u"object", ScriptValueType::Object,
                                       static_cast<Descriptor::ObjectGetter>(&EventScriptObjectImpl::GetEventObject));
        Derived::RegisterOwnProperties(properties);
    }

    void SetEvent(CEvent* event) override
    {
        if (!event)
            EventScriptProperties::Raise(u"Core\\DOM\\EventScriptObject", 82);
        event_ = event;
        const uint32_t group = Derived::kKindGroup;
        if (group != 0 && event->GetKind() >> 24 != group)
            EventScriptProperties::Raise(Derived::kModule, Derived::kKindLine);
    }
    void SetEventTarget(BaseScriptObject* target) override { target_ = target ? target->GetJSObject() : nullptr; }
    CEvent* GetEvent() const override { return event_.Get(); }
    JSObject* GetEventTargetObject() const override { return target_.get(); }
    void Restore(CEvent* event, JSObject* target) override
    {
        event_ = event;
        target_ = target;
    }
    BaseScriptObject& AsScriptObject() override { return *this; }

protected:
    EventScriptObjectImpl(JSContext* context, JSObject* object)
        : BaseScriptObjectImpl<Derived>(context, object), target_(context)
    {
    }

    // The event as the subclass's event type, or null.
    template <typename Event>
    const Event* EventAs() const
    {
        return dynamic_cast<const Event*>(event_.Get());
    }

private:
    WideString GetEventName(int8_t) { return event_ ? event_->GetName() : WideString(); }
    int32_t GetEventType(int8_t) { return event_ ? event_->GetId() : 0; }
    JSObject* GetEventObject(int8_t) { return target_.get(); }

    RefHolder<CEvent> event_;
    JS::PersistentRootedObject target_;
};
