/*
 * Serves x, y, z, toString and copy from a vector that is seen only through a view. Each of them
 * goes through Read, which asks the view afresh, so scripts see the owner's present value and get
 * an error once it can no longer be read. NewCopy uses the same path by wrapping a copied value in
 * a view.
 */
#include "Core/DOM/ReadOnlyVectorScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/ValueScriptMethod.h"
#include "Core/DOM/VectorScriptObject.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"

#include <utility>

namespace {

constexpr const char16_t* kReadOnlyVectorScriptObjectModule = u"Core\\DOM\\ReadOnlyVectorScriptObject";

WideString ToString(ReadOnlyVectorScriptObject& self) { return self.Read().ToString(); }

// A writable Vector of its own.
JSObject* Copy(ReadOnlyVectorScriptObject& self, AnyArguments)
{
    // The value is read once here, so later changes in the owner do not reach the new Vector.
    VectorScriptObject* made = VectorScriptObject::NewCopy(self.GetScriptContext(), self.Read());
    return made ? made->GetJSObject() : nullptr;
}

}  // namespace

ReadOnlyVectorScriptObject* ReadOnlyVectorScriptObject::NewViewing(ScriptContext& context, RefHolder<View> view)
{
    // The view is attached during set-up, so the object returned can already be read.
    return NewSetUp(context, [&](ReadOnlyVectorScriptObject& made) { made.SetView(std::move(view)); });
}

ReadOnlyVectorScriptObject* ReadOnlyVectorScriptObject::NewCopy(ScriptContext& context, const Vector3& value)
{
    return NewViewing(context, View::Copy(value));
}

BaseScriptObject* ReadOnlyVectorScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                                     const JS::HandleValueArray&)
{
    return object ? new ReadOnlyVectorScriptObject(context, object) : nullptr;
}

void ReadOnlyVectorScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    RegisterInOrder(properties, {u"x", u"y", u"z"}, ScriptValueType::Number,
                    static_cast<ScriptPropertyDescriptor::NumberGetter>(&ReadOnlyVectorScriptObject::GetComponent));
}

void ReadOnlyVectorScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"toString", &ValueScriptMethod<&ToString>, 0});
    methods.push_back({"copy", &ValueScriptMethod<&Copy>, 0});
}

void ReadOnlyVectorScriptObject::SetView(RefHolder<View> view) { view_ = std::move(view); }

Vector3 ReadOnlyVectorScriptObject::Read() const
{
    Vector3 value;
    // Two cases raise alike: no view was ever given, as on the prototype, or the view can no
    // longer supply its value.
    if (!view_ || !view_->Read(value))
        ThrowQVException(kReadOnlyVectorScriptObjectModule, __LINE__, kScriptObjectError);
    return value;
}

// Property ids start at 1 and components at 0: y has id 2 and reads component 1.
float ReadOnlyVectorScriptObject::GetComponent(int8_t tinyId) { return Read().Component(tinyId - 1); }
