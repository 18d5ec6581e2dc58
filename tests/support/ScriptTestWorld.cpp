/*
 * Runs scripts in a real engine and turns what happens into plain strings, lists and counters for
 * tests. ScriptTestWorld sets up the engine and sends its errors to the recording sink.
 * TestScriptObject pairs a script object with a native one, logs each property access and counts
 * its natives, so that a test can see when they are deleted.
 */
#include "tests/support/ScriptTestWorld.h"

#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"
#include "Core/ScriptEngine/ScriptValue.h"

namespace {

std::string Narrow(const WideString& text)
{
    return Utf16ToUtf8Lossy(text.View());
}

}  // namespace

void RecordingErrorSink::ReportScriptError(int32_t errorNumber, int32_t, const WideString& message,
                                           const WideString& fileName, int32_t, int32_t line)
{
    errors.push_back({errorNumber, Narrow(message), Narrow(fileName), line});
}

int TestScriptObject::live = 0;
// Both counters are static and shared by all worlds in the process, and this one only rises.
int TestScriptObject::deletedDuringCollection = 0;

const JSClass* TestScriptObject::Class()
{
    static const JSClass jsClass = {"TestObject",         BaseScriptObject::kClassFlags, BaseScriptObject::ClassOps(),
                                    nullptr,              BaseScriptObject::ClassExtension(), nullptr};
    return &jsClass;
}

// Returns null when the engine can't create the object. The realm is entered first so that the
// object belongs to the engine's global, and the root keeps it from being collected while the
// native is made.
TestScriptObject* TestScriptObject::Make(ScriptEngine& engine)
{
    JSContext* context = engine.GetJSContext();
    JSAutoRealm realm(context, engine.GetGlobalJSObject());
    JS::RootedObject object(context, JS_NewObject(context, Class()));
    if (!object)
        return nullptr;
    auto* native = new TestScriptObject(context, object);
    SetPrivate(object, native);
    return native;
}

TestScriptObject::TestScriptObject(JSContext* context, JSObject* object) : BaseScriptObject(context, object)
{
    ++live;
}

// Counts a deletion made while the heap is being collected separately, which shows a native that
// was not deferred.
TestScriptObject::~TestScriptObject()
{
    --live;
    if (JS::RuntimeHeapIsCollecting())
        ++deletedDuringCollection;
}

// Binds a native to an object that exists already, where Make creates the object as well.
BaseScriptObject* TestScriptObject::Construct(JSContext* context, JS::HandleObject object, const JS::HandleValueArray&)
{
    auto* native = new TestScriptObject(context, object);
    SetPrivate(object, native);
    return native;
}

void TestScriptObject::GetPropertyById(int32_t id, JS::MutableHandleValue value)
{
    propertyCalls.push_back("get #" + std::to_string(id));
    // The answer shows which id was asked for: id 4 reads as 40.
    value.setInt32(id * 10);
}

void TestScriptObject::GetPropertyByName(const WideString& name, JS::MutableHandleValue value)
{
    propertyCalls.push_back("get " + Narrow(name));
    // The name "fails" lets a test see how an exception from a native getter is handled. The call
    // is already logged by then. For other names the value stays as it was passed in.
    if (name.EqualsNarrowText("fails"))
        throw std::runtime_error("property failed");
    (void)value;
}

void TestScriptObject::SetPropertyById(int32_t id, JS::HandleValue value)
{
    propertyCalls.push_back("set #" + std::to_string(id) + " " +
                            Narrow(ScriptValue::ToString(GetJSContext(), value)));
}

void TestScriptObject::SetPropertyByName(const WideString& name, JS::HandleValue value)
{
    propertyCalls.push_back("set " + Narrow(name) + " " + Narrow(ScriptValue::ToString(GetJSContext(), value)));
}

// The limits are set before Init, and the sink is attached afterwards, to the global object of the
// initialised engine.
ScriptTestWorld::ScriptTestWorld(const ScriptLimits& limits)
{
    engine.SetLimits(limits);
    engine.Init(0x800000, 8192);
    engine.GetGlobalObject()->SetErrorSink(&sink);
}

bool ScriptTestWorld::Run(int32_t scriptId, const char* source, BaseScriptObject* scope, const char* fileName)
{
    return engine.RunScript(fileName, source, std::strlen(source), scope, scriptId);
}

// An id for which GetFunctionCount fails gives an empty list, just like a script without
// functions.
std::vector<std::string> ScriptTestWorld::FunctionNames(int32_t scriptId)
{
    std::vector<std::string> names;
    uint32_t count = 0;
    if (!engine.GetFunctionCount(scriptId, &count))
        return names;
    for (uint32_t i = 0; i < count; ++i) {
        NarrowString name;
        engine.GetFunctionName(scriptId, i, &name);
        names.emplace_back(name.GetText());
    }
    return names;
}

std::string ScriptTestWorld::Evaluate(const char* source)
{
    bool error = false;
    NarrowString text;
    engine.EvaluateScriptlet("Scriptlet", source, &error, &text);
    return (error ? "error: " : "") + std::string(text.GetText());
}

// Collecting alone leaves the natives of dead objects waiting. Running the deferred deletions
// afterwards brings TestScriptObject::live up to date before this returns.
void ScriptTestWorld::CollectGarbage()
{
    engine.GetMainContext()->CollectGarbage();
    ScriptThreadRuntime::Current()->RunDeferredDeletions();
}
