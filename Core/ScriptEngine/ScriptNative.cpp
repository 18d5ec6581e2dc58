/*
 * Adapts JavaScript calls to plain C++ operations on the native object behind `this`. Each Call
 * function checks the argument count, finds that object, converts the arguments, runs the
 * operation and stores its answer, if it has one. All of this happens inside RunReportingErrors,
 * so a thrown error becomes a script error report instead of leaving the native.
 */
#include "Core/ScriptEngine/ScriptNative.h"

#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptValue.h"

namespace ScriptNative {
namespace {

// The steps every trampoline shares: the argument count first, then the
// native object of `this`; the work runs only when there is one.
template <typename Work>
void WithNativeThis(JSContext* context, const JS::CallArgs& args, unsigned required, Work&& work)
{
    RunReportingErrors(context, [&] {
        // The match is exact: a surplus argument is refused just like a missing one. Since this
        // comes first, the work can index args up to required - 1.
        if (args.length() != required)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        // Without a native object the call does nothing and reports nothing.
        if (BaseScriptObject* self = NativeThis(context, args))
            work(*self);
    });
}

WideString TextArgument(JSContext* context, const JS::CallArgs& args, unsigned index)
{
    WideString text;
    ScriptValue::ToStringInto(context, args[index], &text);
    return text;
}

}  // namespace

BaseScriptObject* NativeThis(JSContext* context, const JS::CallArgs& args)
{
    JS::RootedObject self(context);
    // A failed computeThis leaves an exception pending; it is cleared because callers treat null
    // as a quiet no-op.
    if (!args.computeThis(context, &self)) {
        JS_ClearPendingException(context);
        return nullptr;
    }
    return BaseScriptObject::FromJSObject(self);
}

void CallNoArgs(JSContext* context, const JS::CallArgs& args, NoArgsOperation operation)
{
    WithNativeThis(context, args, 0, [&](BaseScriptObject& self) { operation(self); });
}

void CallText(JSContext* context, const JS::CallArgs& args, TextOperation operation)
{
    WithNativeThis(context, args, 1,
                   [&](BaseScriptObject& self) { operation(self, TextArgument(context, args, 0)); });
}

void CallTextBool(JSContext* context, const JS::CallArgs& args, TextBoolOperation operation)
{
    WithNativeThis(context, args, 1, [&](BaseScriptObject& self) {
        // The answer is stored only after the operation returns, so one that throws leaves the
        // return value as it was.
        const bool answer = operation(self, TextArgument(context, args, 0));
        args.rval().set(ScriptValue::FromBool(answer));
    });
}

void CallTwoTextsText(JSContext* context, const JS::CallArgs& args, TwoTextsTextOperation operation)
{
    WithNativeThis(context, args, 2, [&](BaseScriptObject& self) {
        // Named locals fix the conversion order, first argument before second; C++ does not
        // promise an order among the arguments of one call.
        const WideString first = TextArgument(context, args, 0);
        const WideString second = TextArgument(context, args, 1);
        args.rval().set(ScriptValue::FromStringByValue(context, operation(self, first, second)));
    });
}

void CallTwoTexts(JSContext* context, const JS::CallArgs& args, TwoTextsOperation operation)
{
    WithNativeThis(context, args, 2, [&](BaseScriptObject& self) {
        const WideString first = TextArgument(context, args, 0);
        const WideString second = TextArgument(context, args, 1);
        operation(self, first, second);
    });
}

void CallNavigate(JSContext* context, const JS::CallArgs& args, NavigateOperation operation)
{
    WithNativeThis(context, args, 5, [&](BaseScriptObject& self) {
        // Converted strictly left to right, for the same reason as in CallTwoTextsText; all five
        // arguments must be passed, even when some are empty.
        const WideString url = TextArgument(context, args, 0);
        int32_t flags = 0;
        ScriptValue::ToIntInto(context, args[1], &flags);
        const WideString target = TextArgument(context, args, 2);
        const WideString postData = TextArgument(context, args, 3);
        const WideString headers = TextArgument(context, args, 4);
        args.rval().set(ScriptValue::FromBool(operation(self, url, flags, target, postData, headers)));
    });
}

void CallObject(JSContext* context, const JS::CallArgs& args, ObjectOperation operation)
{
    // Does not use WithNativeThis because the argument is judged before `this`: a number or
    // undefined raises the type error even when `this` has no native object.
    RunReportingErrors(context, [&] {
        if (args.length() != 1)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        // Null counts as an object value, and reaches no operation.
        if (args[0].isNull())
            return;
        if (!args[0].isObject())
            throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
        // The operation receives the result of FromJSObject as it is, so it has to deal with
        // whatever that gives for an object of another kind.
        if (BaseScriptObject* self = NativeThis(context, args))
            operation(*self, BaseScriptObject::FromJSObject(&args[0].toObject()));
    });
}

bool ReportError(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Set before the guarded work, so the script sees undefined even when the argument count is
    // wrong.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        if (args.length() != 1)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        ScriptContext::ReportMessage(context, TextArgument(context, args, 0));
    });
    // Returning false would tell the engine that the native failed and end the calling script's
    // normal flow.
    return true;
}

}  // namespace ScriptNative
