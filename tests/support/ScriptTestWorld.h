#pragma once
// A script world for tests: an initialised engine whose errors are recorded,
// and a plain script class whose objects count themselves.
#include "Common/Code/Utf8.h"
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/IScriptErrorSink.h"
#include "Core/ScriptEngine/ScriptEngine.h"

#include <cstring>
#include <string>
#include <vector>

struct RecordedScriptError {
    int32_t errorNumber;
    std::string message;
    std::string fileName;
    int32_t line;
};

class RecordingErrorSink : public IScriptErrorSink {
public:
    void ReportScriptError(int32_t errorNumber, int32_t, const WideString& message, const WideString& fileName,
                           int32_t, int32_t line) override;
    std::vector<RecordedScriptError> errors;
};

// Objects of the class "TestObject" (class id 100). Natives count how many
// live, and how many were deleted inside a collection (never, if deletions
// are deferred as they must be).
class TestScriptObject : public BaseScriptObject {
public:
    static constexpr int32_t kClassId = 100;
    static const JSClass* Class();
    static int live;
    static int deletedDuringCollection;

    // A new JSObject of the class in the engine's world, bound to a new native.
    static TestScriptObject* Make(ScriptEngine& engine);

    TestScriptObject(JSContext* context, JSObject* object);
    ~TestScriptObject() override;
    const JSClass* GetJSClass() const override { return Class(); }
    int32_t GetClassId() const override { return kClassId; }
    BaseScriptObject* Construct(JSContext* context, JS::HandleObject object, const JS::HandleValueArray&) override;
    void ReleaseClassStatics() override {}
    void GetPropertyById(int32_t id, JS::MutableHandleValue value) override;
    void GetPropertyByName(const WideString& name, JS::MutableHandleValue value) override;
    void SetPropertyById(int32_t id, JS::HandleValue value) override;
    void SetPropertyByName(const WideString& name, JS::HandleValue value) override;

    std::vector<std::string> propertyCalls;
};

// An initialised engine (small limits unless given) with a recording sink.
class ScriptTestWorld {
public:
    explicit ScriptTestWorld(const ScriptLimits& limits = ScriptLimits{});
    bool Run(int32_t scriptId, const char* source, BaseScriptObject* scope = nullptr, const char* fileName = "test.js");
    std::vector<std::string> FunctionNames(int32_t scriptId);
    // The scriptlet's text, or "error: <message>".
    std::string Evaluate(const char* source);
    void CollectGarbage();

    ScriptEngine engine;
    RecordingErrorSink sink;
};
