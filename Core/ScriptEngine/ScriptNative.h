#pragma once
// Trampolines between the script engine and native operations: each checks
// the argument count, finds the native object behind `this`, converts the
// arguments, calls the operation, stores its result and reports every
// exception as a script error. They return true, so a script error never
// aborts the calling script; only a stopped run ends there. ScriptNative::Function<operation> is the
// native function to define for an operation.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/ScriptErrorGuard.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

class BaseScriptObject;

namespace ScriptNative {

using NoArgsOperation = void (*)(BaseScriptObject& self);
using TextOperation = void (*)(BaseScriptObject& self, const WideString& text);
using TextBoolOperation = bool (*)(BaseScriptObject& self, const WideString& text);
using TwoTextsTextOperation = WideString (*)(BaseScriptObject& self, const WideString& first, const WideString& second);
using TwoTextsOperation = void (*)(BaseScriptObject& self, const WideString& first, const WideString& second);
using NavigateOperation = bool (*)(BaseScriptObject& self, const WideString& url, int32_t flags,
                                   const WideString& target, const WideString& postData, const WideString& headers);
// The argument's native object may be null (an object of no script class).
using ObjectOperation = void (*)(BaseScriptObject& self, BaseScriptObject* argument);

void CallNoArgs(JSContext* context, const JS::CallArgs& args, NoArgsOperation operation);
void CallText(JSContext* context, const JS::CallArgs& args, TextOperation operation);
void CallTextBool(JSContext* context, const JS::CallArgs& args, TextBoolOperation operation);
void CallTwoTextsText(JSContext* context, const JS::CallArgs& args, TwoTextsTextOperation operation);
void CallTwoTexts(JSContext* context, const JS::CallArgs& args, TwoTextsOperation operation);
void CallNavigate(JSContext* context, const JS::CallArgs& args, NavigateOperation operation);
void CallObject(JSContext* context, const JS::CallArgs& args, ObjectOperation operation);
// Reports its one argument's text, verbatim, as a script error.
bool ReportError(JSContext* context, unsigned argc, JS::Value* vp);

// The native `this` of a call: the object it names, or the global object
// for a plain call; null for a JSObject without a native object.
BaseScriptObject* NativeThis(JSContext* context, const JS::CallArgs& args);

// The trampoline of each kind of operation.
inline void Dispatch(JSContext* cx, const JS::CallArgs& args, NoArgsOperation op) { CallNoArgs(cx, args, op); }
inline void Dispatch(JSContext* cx, const JS::CallArgs& args, TextOperation op) { CallText(cx, args, op); }
inline void Dispatch(JSContext* cx, const JS::CallArgs& args, TextBoolOperation op) { CallTextBool(cx, args, op); }
inline void Dispatch(JSContext* cx, const JS::CallArgs& args, TwoTextsTextOperation op) { CallTwoTextsText(cx, args, op); }
inline void Dispatch(JSContext* cx, const JS::CallArgs& args, TwoTextsOperation op) { CallTwoTexts(cx, args, op); }
inline void Dispatch(JSContext* cx, const JS::CallArgs& args, NavigateOperation op) { CallNavigate(cx, args, op); }
inline void Dispatch(JSContext* cx, const JS::CallArgs& args, ObjectOperation op) { CallObject(cx, args, op); }

// The trampoline runs under a second guard of the same kind.
template <auto Operation>
bool Function(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The result slot starts out holding the callee; no result is undefined.
    args.rval().setUndefined();
    if (!ScriptThreadRuntime::AdmitsNative(context))
        return false;
    RunReportingErrors(context, [&] { Dispatch(context, args, Operation); });
    return ScriptThreadRuntime::EndOfNative(context, true);
}

}  // namespace ScriptNative
