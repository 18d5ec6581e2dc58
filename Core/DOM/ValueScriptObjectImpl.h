#pragma once
// What the value classes (Color, Vector, ReadOnlyVector, Rotation, Matrix)
// share on top of the class template: an object without a value (the class's
// prototype, an object bound to nothing) reads undefined and ignores writes,
// and every number assigned to a property is checked before it reaches the
// value. The class (Derived) answers HasValue.
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>
#include <initializer_list>

template <typename Derived>
class ValueScriptObjectImpl : public BaseScriptObjectImpl<Derived> {
public:
    // The native object of this class behind the JSObject, or null.
    static Derived* Of(JSObject* object) noexcept
    {
        BaseScriptObject* native = BaseScriptObject::FromJSObject(object);
        return native && native->GetClassId() == Derived::kClassId ? static_cast<Derived*>(native) : nullptr;
    }

    void GetPropertyById(int32_t id, JS::MutableHandleValue value) override
    {
        if (!Self().HasValue()) {
            value.setUndefined();
            return;
        }
        BaseScriptObjectImpl<Derived>::GetPropertyById(id, value);
    }

    void SetPropertyById(int32_t id, JS::HandleValue value) override
    {
        const ScriptPropertyDescriptor* descriptor = this->FindPropertyDescriptor(static_cast<int8_t>(id));
        if (!descriptor || !Self().HasValue())
            return;
        JSContext* context = this->GetJSContext();
        JS::RootedValue checked(context,
                                ValueScriptArguments::CheckedPropertyValue(context, descriptor->valueType, value));
        BaseScriptObjectImpl<Derived>::SetPropertyById(id, checked);
    }

protected:
    ValueScriptObjectImpl(JSContext* context, JSObject* object) : BaseScriptObjectImpl<Derived>(context, object) {}

    // A new object of the class on the context's world, set up by the
    // caller's step; null when the class is not published there. Not rooted.
    template <typename Setup>
    static Derived* NewSetUp(ScriptContext& context, Setup&& setup)
    {
        auto* made = dynamic_cast<Derived*>(Derived::NewObject(context, nullptr));
        if (made)
            setup(*made);
        return made;
    }

    // The properties of the names, tiny ids 1, 2, ... in order, all hidden
    // and of one type; read-only without a setter.
    static void RegisterInOrder(ScriptPropertyMap& properties, std::initializer_list<const char16_t*> names,
                                ScriptValueType type, ScriptPropertyDescriptor::Getter getter,
                                ScriptPropertyDescriptor::Setter setter = std::monostate())
    {
        const uint32_t attributes = std::holds_alternative<std::monostate>(setter)
                                        ? ScriptPropertyMaking::kHiddenReadOnly
                                        : ScriptPropertyMaking::kHidden;
        int8_t id = 0;
        for (const char16_t* name : names)
            properties[++id] = ScriptPropertyMaking::Make(name, type, attributes, getter, setter);
    }

private:
    Derived& Self() noexcept { return static_cast<Derived&>(*this); }
};
