/*
 * Puts a native wrapper in front of a fixed table of standard functions. Install walks the table
 * and has Replace look up each function, keep it in a reserved slot of a new native and define
 * that native under the same name. When a script calls one, CallChecked runs the interrupt check
 * and then forwards the call to the function kept in its own slot.
 */
#include "Core/ScriptEngine/CheckedBuiltins.h"

#include <cstdint>

namespace CheckedBuiltins {
namespace {

struct Builtin {
    // A global, or a global's prototype.
    const char* holder;
    bool onPrototype;
    const char* name;
};

const Builtin kLongRunning[] = {
    {"JSON", false, "stringify"},
    {"JSON", false, "parse"},
    {"Array", true, "join"},
    {"String", true, "indexOf"},
    {"String", true, "lastIndexOf"},
    {"String", true, "includes"},
    {"String", true, "toLowerCase"},
    {"String", true, "toUpperCase"},
    {"String", true, "normalize"},
};

constexpr size_t kOriginalSlot = 0;

bool CallChecked(JSContext* context, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Past the run's bound (or its memory) the call is not started.
    if (!JS_CheckForInterrupt(context))
        return false;
    // The callee is read before the call writes its result, since both share the first value of
    // vp.
    JS::RootedValue original(context, js::GetFunctionNativeReserved(&args.callee(), kOriginalSlot));
    return JS::Call(context, args.thisv(), original, JS::HandleValueArray(args), args.rval());
}

bool Replace(JSContext* context, JS::HandleObject global, const Builtin& builtin)
{
    JS::RootedValue holderValue(context);
    if (!JS_GetProperty(context, global, builtin.holder, &holderValue) || !holderValue.isObject())
        return false;
    JS::RootedObject holder(context, &holderValue.toObject());
    // The entry String, true, indexOf resolves to String.prototype.indexOf, while JSON, false,
    // parse resolves to JSON.parse.
    if (builtin.onPrototype) {
        if (!JS_GetProperty(context, holder, "prototype", &holderValue) || !holderValue.isObject())
            return false;
        holder = &holderValue.toObject();
    }
    JS::RootedValue original(context);
    if (!JS_GetProperty(context, holder, builtin.name, &original) || !original.isObject() ||
        !JS_ObjectIsFunction(&original.toObject()))
        return false;
    JS::RootedObject originalObject(context, &original.toObject());
    JS::RootedFunction originalFunction(context, JS_GetObjectFunction(originalObject));
    // Scripts can read a function's length, so the wrapper takes over the original's, such as 3
    // for JSON.stringify.
    uint16_t length = 0;
    if (!originalFunction || !JS_GetFunctionLength(context, originalFunction, &length))
        return false;
    JSFunction* checked = js::NewFunctionWithReserved(context, CallChecked, length, 0, builtin.name);
    if (!checked)
        return false;
    JS::RootedObject checkedObject(context, JS_GetFunctionObject(checked));
    js::SetFunctionNativeReserved(checkedObject, kOriginalSlot, original);
    // As the built-in was: writable, configurable, not enumerable.
    return JS_DefineProperty(context, holder, builtin.name, checkedObject, 0);
}

}  // namespace

bool Install(JSContext* context, JS::HandleObject global)
{
    for (const Builtin& builtin : kLongRunning) {
        if (!Replace(context, global, builtin)) {
            // Entries replaced before the failing one stay replaced.
            JS_ClearPendingException(context);
            return false;
        }
    }
    return true;
}

}  // namespace CheckedBuiltins
