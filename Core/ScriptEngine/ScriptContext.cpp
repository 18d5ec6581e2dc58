/*
 * Runs script for one context and turns failures into error reports to the host. Evaluate,
 * CallFunction1, CallFunction2 and RunJob each open a ScriptEngine::Entry, which enters the
 * world's realm and makes this context the running one; once the script returns, StandsStopped is
 * asked before the engine's result counts as success. Failures pass through ReportFailure to
 * ReportError and on to the global object. Evaluate also sets the scope, so calls by name resolve
 * against the scope of the latest evaluation. The static functions that take a JSContext find the
 * world through its current global object.
 */
#include "Core/ScriptEngine/ScriptContext.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Swallowing.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptErrorTable.h"
#include "Core/ScriptEngine/ScriptFailure.h"
#include "Core/ScriptEngine/ScriptText.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"

namespace {

constexpr const char16_t* kScriptContextModule = u"Core\\ScriptEngine\\ScriptContext";

// Whether the run whose script just returned stands stopped: by a check,
// or past its bound inside one long operation where no check came.
bool StandsStopped() noexcept
{
    ScriptThreadRuntime* runtime = ScriptThreadRuntime::Current();
    return runtime && runtime->StopIfOverran();
}

}  // namespace

// The scope slot lives in the engine's root table, so the engine must outlive the context;
// ScriptEngine::Shutdown drops its contexts before it detaches that table.
ScriptContext::ScriptContext(ScriptEngine& engine) : engine_(engine), scope_(engine.GetRootTable()) {}

ScriptContext::~ScriptContext() = default;

JSContext* ScriptContext::GetJSContext() const noexcept
{
    return engine_.GetJSContext();
}

void ScriptContext::ReportError(const ScriptErrorRecord& record)
{
    // A program first compiled for another behavior names that behavior's
    // file: its errors here name this one's.
    const bool borrowed = !borrowedFileName_.IsEmpty() && record.fileName == borrowedFileName_;
    // GetGlobal raises when the world has no global object, so this can throw; ReportFailure and
    // ReportMessage call it inside Swallowing for that reason.
    GetGlobal(this).ReportToHost(record.errorNumber, 0, record.message, borrowed ? fileName_ : record.fileName, 0,
                                 record.line);
}

JSObject* ScriptContext::GetScope() const
{
    JSObject* scope = scope_.Get();
    return scope ? scope : engine_.GetGlobalJSObject();
}

bool ScriptContext::Evaluate(const char* fileName, const char* source, size_t length, BaseScriptObject* scope,
                             NarrowString* resultText)
{
    JSContext* context = GetJSContext();
    JSObject* scopeObject = scope ? scope->GetJSObject() : nullptr;
    // The global object passed as a scope counts as no scope: it takes the plain global evaluation
    // below instead of being pushed as an environment on top of itself.
    if (scopeObject == engine_.GetGlobalJSObject())
        scopeObject = nullptr;
    // Set before the run and kept even if the run fails, so later calls by name look in this scope
    // either way.
    scope_.Assign(context, scopeObject);

    ScriptEngine::Entry entry(engine_, *this);
    const ScriptText text(source, length);
    const char* file = fileName ? fileName : "";
    fileName_ = ScriptText::FromUtf8(file);
    JS::RootedValue result(context);
    bool evaluated;
    if (scopeObject) {
        JS::RootedObjectVector environment(context);
        std::string compiledFileName;
        JS::RootedScript script(context, engine_.GetCompiledScripts().Get(
                                             context, file, std::u16string_view(text.Data(), text.Length()),
                                             &compiledFileName));
        // A program compiled as "a" and now run as "b" still carries "a" in its errors;
        // remembering "a" here lets ReportError swap in "b".
        if (script && compiledFileName != file)
            borrowedFileName_ = ScriptText::FromUtf8(compiledFileName.c_str());
        evaluated = script && environment.append(scopeObject) && JS_ExecuteScript(context, environment, script, &result);
    } else {
        JS::SourceText<char16_t> sourceText;
        JS::CompileOptions options(context);
        options.setFileAndLine(file, 0);
        // Borrowed means the engine reads the buffer of `text` without copying it, so `text` has
        // to live until the evaluation ends.
        evaluated = sourceText.init(context, text.Data(), text.Length(), JS::SourceOwnership::Borrowed) &&
                    JS::Evaluate(context, options, sourceText, &result);
    }
    // Asked whatever the run gave: one that threw past its bound is stopped too.
    if (StandsStopped() || !evaluated) {
        ReportFailure();
        return false;
    }
    // Handlers are looked up in behaviors' contexts only: the main context's
    // scriptlets would add every global function again at each run.
    if (!IsMainContext())
        CollectFunctions();
    // A null or undefined result leaves resultText as the caller passed it, so a return of true
    // alone does not mean that text was written.
    if (resultText && !result.isNullOrUndefined())
        *resultText = ScriptText::ToNarrow(context, result).c_str();
    return true;
}

bool ScriptContext::CollectFunctions()
{
    JSContext* context = GetJSContext();
    JS::RootedObject scope(context, GetScope());
    JS::Rooted<JS::IdVector> ids(context, JS::IdVector(context));
    if (!scope || !JS_Enumerate(context, scope, &ids)) {
        // The engine's exception is cleared because the failure goes on as a C++ one, which also
        // leaves Evaluate when it made the call.
        JS_ClearPendingException(context);
        ThrowQVException(kScriptContextModule, __LINE__, kScriptEngineError);
    }
    // A getter is read as a descriptor, never called.
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(context);
    for (size_t i = 0; i < ids.length(); ++i) {
        if (!JS_GetOwnPropertyDescriptorById(context, scope, ids[i], &descriptor)) {
            // One unreadable property is skipped and the rest are still collected.
            JS_ClearPendingException(context);
            continue;
        }
        if (descriptor.isSome() && descriptor->hasValue() && descriptor->value().isObject() &&
            JS_ObjectIsFunction(&descriptor->value().toObject())) {
            // An id may be an integer rather than a string, so it goes through a value to become
            // text: property 5 is recorded as "5".
            JS::RootedValue key(context, js::IdToValue(ids[i]));
            // Names are only appended. If one run defines f and a second on the same scope adds g,
            // the list reads f, f, g, and indexes given out earlier keep their meaning.
            functionNames_.emplace_back(ScriptText::ToNarrow(context, key).c_str());
        }
    }
    return true;
}

bool ScriptContext::GetFunctionName(uint32_t index, NarrowString* name) const
{
    // Past the end *name stays untouched; ScriptEngine::GetFunctionName empties it before asking.
    if (index >= functionNames_.size())
        return false;
    *name = functionNames_[index];
    return true;
}

// Needs an Entry already open, which both callers see to. The name is looked up on the scope at
// call time, so a function replaced since the evaluation is the one that runs, and a missing one
// ends as a reported failure.
bool ScriptContext::Call(const char* name, const JS::HandleValueArray& args)
{
    JSContext* context = GetJSContext();
    JS::RootedObject scope(context, GetScope());
    JS::RootedValue result(context);
    const bool called = JS_CallFunctionName(context, scope, name, args, &result);
    // StandsStopped has to stand first: behind a false `called` it would be skipped, and a run
    // that threw past its bound would go unasked.
    if (!StandsStopped() && called)
        return true;
    ReportFailure();
    return false;
}

bool ScriptContext::CallFunction1(const char* name, BaseScriptObject* argument)
{
    JSContext* context = GetJSContext();
    ScriptEngine::Entry entry(engine_, *this);
    JSObject* object = argument ? argument->GetJSObject() : nullptr;
    JS::RootedValueArray<1> args(context);
    args[0].set(object ? JS::ObjectValue(*object) : JS::NullValue());
    return Call(name, args);
}

bool ScriptContext::CallFunction2(const char* name, const char* text1, const char* text2)
{
    JSContext* context = GetJSContext();
    ScriptEngine::Entry entry(engine_, *this);
    JS::RootedValueArray<2> args(context);
    for (size_t i = 0; i < 2; ++i) {
        const char* text = i == 0 ? text1 : text2;
        JSString* string = ScriptText::NewString(context, text);
        if (!string) {
            ReportFailure();
            return false;
        }
        // Each string enters the rooted array before the next is allocated, so a collection during
        // the second allocation cannot take the first.
        args[i].setString(string);
    }
    return Call(name, args);
}

bool ScriptContext::RunJob(JS::HandleObject job)
{
    JSContext* context = GetJSContext();
    ScriptEngine::Entry entry(engine_, *this);
    JS::RootedValue result(context);
    // The job's return value is dropped; success means only that it ended without an exception and
    // was not stopped.
    const bool called = JS::Call(context, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &result);
    if (!StandsStopped() && called)
        return true;
    ReportFailure();
    return false;
}

void ScriptContext::ReportFailure() noexcept
{
    Swallowing([this] {
        ScriptErrorRecord record;
        // When Describe returns false nothing is reported, though the caller still returns false
        // for the run.
        if (ScriptFailure::Describe(GetJSContext(), &record))
            ReportError(record);
    });
}

ScriptContext* ScriptContext::FromJSContext(JSContext* context) noexcept
{
    GlobalScriptObject* global = nullptr;
    if (!Swallowing([&] { global = GlobalFromJSContext(context); }) || !global)
        return nullptr;
    // GetRunningContext falls back to the main context, so a world with no script running still
    // has a context to report through.
    return global->GetMainContext().GetEngine().GetRunningContext();
}

GlobalScriptObject& ScriptContext::GetGlobal(const ScriptContext* context)
{
    GlobalScriptObject* global = context ? context->engine_.GetGlobalObject() : nullptr;
    if (!global)
        ThrowQVException(kScriptContextModule, __LINE__, kScriptEngineError);
    return *global;
}

GlobalScriptObject* ScriptContext::GlobalFromJSContext(JSContext* context)
{
    JSObject* global = context ? JS::CurrentGlobalOrNull(context) : nullptr;
    // The class test must come before the downcast: another kind of global has no
    // GlobalScriptObject behind it.
    if (!global || JS::GetClass(global) != GlobalScriptObject::Class())
        return nullptr;
    return static_cast<GlobalScriptObject*>(BaseScriptObject::FromJSObject(global));
}

MainScriptContext& ScriptContext::MainContextOf(JSContext* context)
{
    GlobalScriptObject* global = GlobalFromJSContext(context);
    if (!global)
        ThrowQVException(kScriptContextModule, __LINE__, kScriptObjectError);
    return global->GetMainContext();
}

void ScriptContext::ReportScriptError(JSContext* context, int32_t index) noexcept
{
    Swallowing([&] {
        GlobalScriptObject* global = GlobalFromJSContext(context);
        if (global)
            ReportMessage(context, global->GetErrorMessage(static_cast<uint32_t>(index)));
    });
}

void ScriptContext::ReportMessage(JSContext* context, const WideString& message) noexcept
{
    Swallowing([&] {
        ScriptContext* running = FromJSContext(context);
        if (!running)
            return;
        ScriptErrorRecord record;
        record.message = message;
        ScriptFailure::DescribeCaller(context, &record);
        // ReportError is virtual, so an override in the running context decides where the message
        // goes.
        running->ReportError(record);
    });
}

void ScriptContext::ReportPendingException(JSContext* context) noexcept
{
    Swallowing([&] {
        ScriptContext* running = FromJSContext(context);
        if (!running) {
            // With no context to report through, the exception still has to be cleared, or it
            // would stay pending on the JSContext and disturb later engine calls.
            JS_ClearPendingException(context);
            return;
        }
        running->ReportFailure();
    });
}
