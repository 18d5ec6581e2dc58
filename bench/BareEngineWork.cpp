/*
 * Runs script handlers straight through the engine API to give the benchmarks a baseline. Both
 * classes make a global of their own, evaluate a handler program in it once during construction,
 * then call the handler by name as often as asked. Any script or call that fails aborts the
 * process, so no batch is timed on partial work.
 */
#include "bench/BareEngineWork.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace BareEngineWork {

const char kCommandHandler[] =
    "var calls = 0;"
    "function onCommand(command, parameter) { calls++; return command.length + parameter.length; }";

// Each call counts itself in a global of its world.
const char16_t kUpdateHandler[] =
    u"var frames = 0;\nfunction onUpdate(e) { frames++; globalThis.calls = (globalThis.calls | 0) + 1; }";

namespace {

const JSClass kBareGlobalClass = {"bare", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

JSObject* NewBareGlobal(JSContext* context)
{
    return JS_NewGlobalObject(context, &kBareGlobalClass, nullptr, JS::FireOnNewGlobalHook, JS::RealmOptions());
}

}  // namespace

CommandCalls::CommandCalls(JSContext* context) : context_(context), global_(context, NewBareGlobal(context))
{
    // The realm has to be entered before the standard classes are set up and the script runs,
    // since both act on the current realm.
    JSAutoRealm realm(context, global_);
    JS::InitRealmStandardClasses(context);
    JS::CompileOptions options(context);
    JS::SourceText<mozilla::Utf8Unit> source;
    JS::RootedValue result(context);
    // Borrowed leaves ownership of the text here; the static array outlives the evaluation.
    if (!source.init(context, kCommandHandler, std::strlen(kCommandHandler), JS::SourceOwnership::Borrowed) ||
        !JS::Evaluate(context, options, source, &result))
        std::abort();
}

void CommandCalls::Calls(int count)
{
    JSAutoRealm realm(context_, global_);
    for (int i = 0; i < count; ++i) {
        // Rooting keeps the first string alive if making the second one triggers a collection.
        JS::RootedValueArray<2> args(context_);
        JS::RootedValue result(context_);
        args[0].setString(JS_NewStringCopyZ(context_, "command"));
        args[1].setString(JS_NewStringCopyZ(context_, "parameter"));
        if (!JS_CallFunctionName(context_, global_, "onCommand", args, &result))
            std::abort();
        // Keeps the compiler from discarding the result, which is 16 for these texts (7 + 9).
        benchmark::DoNotOptimize(result.get());
    }
}

UpdateFrames::UpdateFrames(JSContext* context)
    : context_(context), global_(context, NewBareGlobal(context)), realm_(context, global_), scopes_(context),
      event_(context)
{
    JS::InitRealmStandardClasses(context);
    event_ = JS_NewPlainObject(context);
    for (int i = 0; i < kUpdateBehaviors; ++i) {
        JS::RootedObject scope(context, JS_NewPlainObject(context));
        JS::RootedObjectVector environment(context);
        JS::CompileOptions options(context);
        JS::SourceText<char16_t> source;
        JS::RootedValue result(context);
        // With the scope on the environment chain, the program's var and function land on that
        // scope, not on the global. Each scope so has its own onUpdate and frames, while
        // globalThis.calls is shared: one Frame adds 1 to each frames and 1000 to calls.
        if (!scope || !environment.append(scope) || !scopes_.append(scope) ||
            !source.init(context, kUpdateHandler, std::char_traits<char16_t>::length(kUpdateHandler),
                         JS::SourceOwnership::Borrowed) ||
            !JS::Evaluate(context, environment, options, source, &result))
            std::abort();
    }
}

void UpdateFrames::Frame()
{
    JS::RootedValueArray<1> args(context_);
    args[0].setObject(*event_);
    JS::RootedValue result(context_);
    JS::RootedObject scope(context_);
    for (size_t i = 0; i < scopes_.length(); ++i) {
        scope = scopes_[i];
        if (!JS_CallFunctionName(context_, scope, "onUpdate", args, &result))
            std::abort();
    }
}

}  // namespace BareEngineWork
