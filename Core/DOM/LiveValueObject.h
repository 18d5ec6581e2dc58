#pragma once
// One colour, vector or rotation attribute of a component as scripts see it:
// a value object, held by the component's script object, that shares the
// attribute's value, so a change through the object changes the component
// in place. A script may hand over an object of its own instead; from then
// on that object is held and shares its value with the attribute.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVSharedPtr.h"
#include "Core/DOM/RootedScriptObject.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"

#include <memory>

template <typename ValueObject>
class LiveValueObject {
public:
    using ValueType = typename ValueObject::ValueType;

    // An object of the class with a default value of its own; raises
    // 0x80043C8C, naming the module, when the class is not published on the
    // world.
    LiveValueObject(MainScriptContext& context, const char16_t* module)
    {
        ValueObject* made = ValueObject::NewCopy(context, ValueType());
        if (!made || !made->GetJSObject())
            ThrowQVException(module, __LINE__, kScriptObjectError);
        held_ = std::make_unique<RootedScriptObject>(context.GetJSContext(), made);
    }

    JSObject* GetJSObject() const noexcept { return held_->GetJSObject(); }

    // The held object shares the value from now on.
    void Share(const QVSharedPtr<ValueType>& value) const
    {
        if (ValueObject* held = held_->As<ValueObject>())
            held->SetValue(value);
    }

    // A script assigns `assigned`: an object of any other class is script
    // error 2 and one without a value (the class's prototype) error 3. Null
    // when it is the object already held; otherwise it is held from now on
    // and the value the attribute is to share is answered (the one held
    // before is let go).
    const QVSharedPtr<ValueType>* Replace(JSContext* context, JSObject* assigned)
    {
        ValueObject* native = assigned ? ValueObject::Of(assigned) : nullptr;
        if (!native)
            throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
        if (assigned == held_->GetJSObject())
            return nullptr;
        if (!native->HasValue())
            throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
        held_ = std::make_unique<RootedScriptObject>(context, native);
        return &native->GetValue();
    }

    // Replace, then the attribute is written through the data object's
    // setter with the new object's value, which the two share from then on.
    template <typename Data, typename Value>
    void Assign(JSContext* context, JSObject* assigned, Data& data, void (Data::*write)(Value))
    {
        if (const QVSharedPtr<ValueType>* shared = Replace(context, assigned))
            (data.*write)(*shared);
    }

private:
    std::unique_ptr<RootedScriptObject> held_;
};
