/*
 * Carries the class-independent half of exposing native objects to SpiderMonkey: creating class
 * objects, publishing constructors, and routing method calls and tiny-id property access to native
 * code. DefineMethods installs one shared native, CheckedMethod, and stores the real native and
 * the class in each function's reserved slots, which CheckedMethod reads back at call time.
 * DefineProperties registers each property by tiny id, and GetByDescriptor and SetByDescriptor
 * convert between script values and the descriptor's member function. The helpers that answer an
 * engine refusal with null or false clear the pending exception first.
 */
#include "Core/ScriptEngine/ScriptClassSupport.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptContext.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptObjectProxy.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"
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
    // The private value does double duty: 0 to 3 is a tag, anything larger is taken for the
    // address of a native object already bound. A value of 2 returns 2, while a real pointer
    // raises, so the cast below never truncates an address.
    if (tag > 3)
        Raise(488);
    return static_cast<int32_t>(tag);
}

JSObject* RegisteredPrototype(ScriptContext& context, int32_t classId)
{
    BaseScriptObject* prototype = nullptr;
    // A failed lookup and one that leaves the pointer null both give null. A context whose world
    // has no global object does not get that far: GetGlobal raises.
    if (!ScriptContext::GetGlobal(&context).FindClassPrototype(classId, &prototype) || !prototype)
        return nullptr;
    return prototype->GetJSObject();
}

namespace {

// Reserved slots of a class's method functions: the method's own native and
// the class whose objects it serves.
constexpr size_t kMethodNativeSlot = 0;
constexpr size_t kMethodClassSlot = 1;

// Every method of a class runs through here: a `this` that is no object of
// the class (a method borrowed by another object, a plain call) is a script
// error, and the method's native never sees it. An object of the class
// without a native object (its construction failed) reaches the native,
// which finds nothing behind it and does nothing. Inside a stopped run no
// method starts, and one the stop met ends the script there.
bool CheckedMethod(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Read before anything writes the return value, because SpiderMonkey keeps the callee and rval
    // in the same slot of vp.
    JSObject& callee = args.callee();
    const auto* jsClass =
        static_cast<const JSClass*>(js::GetFunctionNativeReserved(&callee, kMethodClassSlot).toPrivate());
    const auto native =
        reinterpret_cast<JSNative>(js::GetFunctionNativeReserved(&callee, kMethodNativeSlot).toPrivate());
    // Comes ahead of the `this` check, so a refused call returns false at once and no script error
    // is reported for it.
    if (!ScriptThreadRuntime::AdmitsNative(context))
        return false;
    if (!args.thisv().isObject() || !BaseScriptObject::IsOfClass(&args.thisv().toObject(), jsClass)) {
        // The error is reported, not thrown: the call yields undefined and returns true, so the
        // script runs on after it.
        args.rval().setUndefined();
        ScriptContext::ReportScriptError(context, CScriptErrorException::kGeneral);
        return true;
    }
    return ScriptThreadRuntime::EndOfNative(context, native(context, argc, vp));
}

}  // namespace

void DefineMethods(JSContext* context, JS::HandleObject prototype, const JSClass* jsClass,
                   const ScriptMethodList& methods)
{
    for (const ScriptMethodDescriptor& method : methods) {
        JSFunction* function =
            js::DefineFunctionWithReserved(context, prototype, method.name, &CheckedMethod, method.argumentCount, 0);
        if (!function) {
            // Raise leaves by a C++ exception, so the engine's own pending one has to go first.
            // Methods defined earlier in the loop stay on the prototype.
            JS_ClearPendingException(context);
            Raise(241);
        }
        JSObject* made = JS_GetFunctionObject(function);
        // Both slots hold bare addresses that the collector ignores, so jsClass must outlive the
        // functions made here. The const_cast only satisfies PrivateValue; CheckedMethod reads the
        // class back as const.
        js::SetFunctionNativeReserved(made, kMethodNativeSlot,
                                      JS::PrivateValue(reinterpret_cast<void*>(method.native)));
        js::SetFunctionNativeReserved(made, kMethodClassSlot, JS::PrivateValue(const_cast<JSClass*>(jsClass)));
    }
}

JSObject* NewObjectOfClass(JSContext* context, const JSClass* jsClass, JS::HandleObject prototype)
{
    JSObject* object = ScriptObjectProxy::IsHookedClass(jsClass)
                           ? ScriptObjectProxy::New(context, jsClass, prototype)
                           : JS_NewObjectWithGivenProto(context, jsClass, prototype);
    if (!object)
        JS_ClearPendingException(context);
    // The result is an unrooted pointer: a caller that may allocate before using it must root it,
    // as DefineNamedObject does.
    return object;
}

bool PublishClass(JSContext* context, JS::HandleObject global, const char* name, JS::HandleObject prototype,
                  JSNative constructor)
{
    JS::RootedValue published(context, JS::ObjectValue(*prototype));
    if (constructor) {
        JSFunction* function = JS_NewFunction(context, constructor, 0, JSFUN_CONSTRUCTOR, name);
        // A null function becomes a null object, so the one test below covers both a failed
        // creation and a failed link.
        JS::RootedObject made(context, function ? JS_GetFunctionObject(function) : nullptr);
        if (!made || !JS_LinkConstructorAndPrototype(context, made, prototype)) {
            JS_ClearPendingException(context);
            return false;
        }
        published.setObject(*made);
    }
    // Attributes 0 keep the name non-enumerable, so ScriptContext::CollectFunctions, which lists
    // enumerable names, does not count a published constructor as a script's function.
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
    // A failed read and a `prototype` that holds a primitive both come out as null.
    return prototype.isObject() ? &prototype.toObject() : nullptr;
}

void DefineProperties(BaseScriptObject& prototype, const ScriptPropertyMap& properties)
{
    for (const auto& [tinyId, descriptor] : properties) {
        try {
            prototype.DefineClassProperty(descriptor->name, descriptor->attributes, tinyId);
        } catch (...) {
            // Whatever DefineClassProperty throws is replaced by this module's one error;
            // properties defined before it remain.
            Raise(228);
        }
    }
}

void GetByDescriptor(BaseScriptObject& self, const ScriptPropertyDescriptor& descriptor, int8_t tinyId,
                     JS::MutableHandleValue value)
{
    JSContext* context = self.GetJSContext();
    // The type held in the variant picks the conversion at compile time. An alternative that
    // matches no branch compiles to nothing and leaves `value` as the caller set it.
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
                // setObject needs a reference, so a null pointer is split off here and script
                // reads null, not undefined.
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
                // A failed conversion passes 0, but undefined converts successfully to NaN and is
                // passed as NaN, unlike in the integer branch. The value is then narrowed to
                // float, so 0.1 arrives as roughly 0.100000001.
                double number = 0.0;
                if (!JS::ToNumber(context, value, &number)) {
                    JS_ClearPendingException(context);
                    number = 0.0;
                }
                (self.*setter)(static_cast<float>(number), tinyId);
            } else if constexpr (std::is_same_v<Setter, ScriptPropertyDescriptor::BooleanSetter>) {
                (self.*setter)(JS::ToBoolean(value), tinyId);
            } else if constexpr (std::is_same_v<Setter, ScriptPropertyDescriptor::ObjectSetter>) {
                // Null is not an object to isObject, so assigning null, like assigning a
                // primitive, does not call the setter.
                if (value.isObject())
                    (self.*setter)(&value.toObject(), tinyId);
            }
        },
        descriptor.setter);
}

JSObject* DefineNamedObject(JSContext* context, JS::HandleObject parent, const char* name, const JSClass* jsClass,
                            JS::HandleObject prototype)
{
    // Rooted because defining the property can allocate and so start a collection. If the
    // definition fails, nothing here holds the object any longer.
    JS::RootedObject object(context, NewObjectOfClass(context, jsClass, prototype));
    if (!object || !JS_DefineProperty(context, parent, name, object, JSPROP_ENUMERATE | JSPROP_PERMANENT)) {
        JS_ClearPendingException(context);
        return nullptr;
    }
    return object;
}

}  // namespace ScriptClassSupport
