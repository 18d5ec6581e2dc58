#pragma once
// What the value classes (Color, Vector, ReadOnlyVector, Rotation, Matrix)
// share on top of the class template: an object without a value (the class's
// prototype, an object bound to nothing) reads undefined and ignores writes,
// and every number assigned to a property is checked before it reaches the
// value. The class (Derived) answers HasValue.
#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>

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

private:
    Derived& Self() noexcept { return static_cast<Derived&>(*this); }
};
