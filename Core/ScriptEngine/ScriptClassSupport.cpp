#include "Core/ScriptEngine/ScriptClassSupport.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptContext.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptObjectProxy.h"
#include "Core/ScriptEngine/ScriptValue.h"

#include <type_traits>
#include <variant>

namespace ScriptClassSupport {

void Raise(int32_t line)
{
    ThrowQVException(u".\\Core\\ScriptEngine\\BaseScriptObjectImpl", line, kScriptObjectError);
}

int32_t ConstructionTag(JSObject* object)
{
    if (!object)
        return 3;
    const uintptr_t tag = BaseScriptObject::GetPrivateValue(object);
    if (tag > 3)
        Raise(488);
    return static_cast<int32_t>(tag);
}

JSObject* RegisteredPrototype(ScriptContext& context, int32_t classId)
{
    BaseScriptObject* prototype = nullptr;
    if (!ScriptContext::GetGlobal(&context).FindClassPrototype(classId, &prototype) || !prototype)
        return nullptr;
    return prototype->GetJSObject();
}

void DefineMethods(JSContext* context, JS::HandleObject prototype, const ScriptMethodList& methods)
{
    for (const ScriptMethodDescriptor& method : methods) {
        if (!JS_DefineFunction(context, prototype, method.name, method.native, method.argumentCount, 0)) {
            JS_ClearPendingException(context);
            Raise(241);
        }
    }
}

JSObject* NewObjectOfClass(JSContext* context, const JSClass* jsClass, JS::HandleObject prototype)
{
    JSObject* object = ScriptObjectProxy::IsHookedClass(jsClass)
                           ? ScriptObjectProxy::New(context, jsClass, prototype)
                           : JS_NewObjectWithGivenProto(context, jsClass, prototype);
    if (!object)
        JS_ClearPendingException(context);
    return object;
}

bool PublishClass(JSContext* context, JS::HandleObject global, const char* name, JS::HandleObject prototype,
                  JSNative constructor)
{
    JS::RootedValue published(context, JS::ObjectValue(*prototype));
    if (constructor) {
        JSFunction* function = JS_NewFunction(context, constructor, 0, JSFUN_CONSTRUCTOR, name);
        JS::RootedObject made(context, function ? JS_GetFunctionObject(function) : nullptr);
        if (!made || !JS_LinkConstructorAndPrototype(context, made, prototype)) {
            JS_ClearPendingException(context);
            return false;
        }
        published.setObject(*made);
    }
    if (!JS_DefineProperty(context, global, name, published, 0)) {
        JS_ClearPendingException(context);
        return false;
    }
    return true;
}

JSObject* ConstructorPrototype(JSContext* context, JS::HandleObject constructor)
{
    JS::RootedValue prototype(context);
    if (!JS_GetProperty(context, constructor, "prototype", &prototype)) {
        JS_ClearPendingException(context);
        return nullptr;
    }
    return prototype.isObject() ? &prototype.toObject() : nullptr;
}

void DefineProperties(BaseScriptObject& prototype, const ScriptPropertyMap& properties)
{
    for (const auto& [tinyId, descriptor] : properties) {
        try {
            prototype.DefineClassProperty(descriptor->name, descriptor->attributes, tinyId);
        } catch (...) {
            Raise(228);
        }
    }
}

void GetByDescriptor(BaseScriptObject& self, const ScriptPropertyDescriptor& descriptor, int8_t tinyId,
                     JS::MutableHandleValue value)
{
    JSContext* context = self.GetJSContext();
    std::visit(
        [&](auto getter) {
            using Getter = decltype(getter);
            if constexpr (std::is_same_v<Getter, ScriptPropertyDescriptor::TextGetter>) {
                value.set(ScriptValue::FromString(context, (self.*getter)(tinyId)));
            } else if constexpr (std::is_same_v<Getter, ScriptPropertyDescriptor::IntegerGetter>) {
                value.setInt32((self.*getter)(tinyId));
            } else if constexpr (std::is_same_v<Getter, ScriptPropertyDescriptor::NumberGetter>) {
                value.setDouble(static_cast<double>((self.*getter)(tinyId)));
            } else if constexpr (std::is_same_v<Getter, ScriptPropertyDescriptor::BooleanGetter>) {
                value.setBoolean((self.*getter)(tinyId));
            } else if constexpr (std::is_same_v<Getter, ScriptPropertyDescriptor::ObjectGetter>) {
                JSObject* object = (self.*getter)(tinyId);
                if (object)
                    value.setObject(*object);
                else
                    value.setNull();
            }
        },
        descriptor.getter);
}

void SetByDescriptor(BaseScriptObject& self, const ScriptPropertyDescriptor& descriptor, int8_t tinyId,
                     JS::HandleValue value)
{
    JSContext* context = self.GetJSContext();
    std::visit(
        [&](auto setter) {
            using Setter = decltype(setter);
            if constexpr (std::is_same_v<Setter, ScriptPropertyDescriptor::TextSetter>) {
                (self.*setter)(ScriptValue::ToString(context, value), tinyId);
            } else if constexpr (std::is_same_v<Setter, ScriptPropertyDescriptor::IntegerSetter>) {
                // The one integer conversion of arguments and properties:
                // undefined and failed conversions pass 0.
                (self.*setter)(ScriptValue::ToInt(context, value), tinyId);
            } else if constexpr (std::is_same_v<Setter, ScriptPropertyDescriptor::NumberSetter>) {
                double number = 0.0;
                if (!JS::ToNumber(context, value, &number)) {
                    JS_ClearPendingException(context);
                    number = 0.0;
                }
                (self.*setter)(static_cast<float>(number), tinyId);
            } else if constexpr (std::is_same_v<Setter, ScriptPropertyDescriptor::BooleanSetter>) {
                (self.*setter)(JS::ToBoolean(value), tinyId);
            } else if constexpr (std::is_same_v<Setter, ScriptPropertyDescriptor::ObjectSetter>) {
                if (value.isObject())
                    (self.*setter)(&value.toObject(), tinyId);
            }
        },
        descriptor.setter);
}

JSObject* DefineNamedObject(JSContext* context, JS::HandleObject parent, const char* name, const JSClass* jsClass,
                            JS::HandleObject prototype)
{
    JS::RootedObject object(context, NewObjectOfClass(context, jsClass, prototype));
    if (!object || !JS_DefineProperty(context, parent, name, object, JSPROP_ENUMERATE | JSPROP_PERMANENT)) {
        JS_ClearPendingException(context);
        return nullptr;
    }
    return object;
}

}  // namespace ScriptClassSupport
