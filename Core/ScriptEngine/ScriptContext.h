#pragma once
// The scripts of one script id in a script world: they run with their own
// scope object as their environment (or the global object when they have
// none), so their top-level functions and variables stay theirs; the names
// of the functions they define are recorded after each evaluation, and
// those functions are called by name. Errors raised while a context runs
// are reported through it.
#include "Common/Code/NarrowString.h"
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/ScriptErrorRecord.h"
#include "Core/ScriptEngine/ScriptRootTable.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BaseScriptObject;
class GlobalScriptObject;
class MainScriptContext;
class ScriptEngine;

class ScriptContext {
public:
    explicit ScriptContext(ScriptEngine& engine);
    virtual ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    virtual bool IsMainContext() const noexcept { return false; }
    // Hands one error to the global object's error sink.
    virtual void ReportError(const ScriptErrorRecord& record);

    // Runs the source with the scope object's JSObject as its environment
    // (the global object's when the scope is null); the first line is line
    // 0. On success records the scope's functions and gives the result
    // value's text, when there is one, in the result text.
    bool Evaluate(const char* fileName, const char* source, size_t length, BaseScriptObject* scope,
                  NarrowString* resultText);
    // Appends the names of the scope's function-valued properties, in
    // enumeration order. Raises 0x80043C8D when the scope cannot be listed.
    bool CollectFunctions();
    // The scope of the last evaluation, else the global object's JSObject.
    JSObject* GetScope() const;
    uint32_t GetFunctionCount() const noexcept { return static_cast<uint32_t>(functionNames_.size()); }
    bool GetFunctionName(uint32_t index, NarrowString* name) const;
    // Calls the named function of the scope with one object argument (null
    // when the argument has no JSObject) or with two strings.
    bool CallFunction1(const char* name, BaseScriptObject* argument);
    bool CallFunction2(const char* name, const char* text1, const char* text2);
    // Runs one promise job the world queued.
    bool RunJob(JS::HandleObject job);

    // A context whose script ran past its bound gets no further calls.
    void PutDown() noexcept { putDown_ = true; }
    bool IsPutDown() const noexcept { return putDown_; }

    // The file name its last program was run under: a behavior's name.
    const WideString& GetFileName() const noexcept { return fileName_; }
    ScriptEngine& GetEngine() const noexcept { return engine_; }
    JSContext* GetJSContext() const noexcept;

    // The script context running on the JavaScript context's current
    // world, or null outside any world.
    static ScriptContext* FromJSContext(JSContext* context) noexcept;
    // Raises 0x80043C8D for a context without a global object.
    static GlobalScriptObject& GetGlobal(const ScriptContext* context);
    static GlobalScriptObject* GlobalFromJSContext(JSContext* context);
    // The main context of the current world; raises 0x80043C8C outside one.
    static MainScriptContext& MainContextOf(JSContext* context);
    // A script error of the fixed table, reported at the running script's
    // file and line; the native that reports it then returns normally.
    static void ReportScriptError(JSContext* context, int32_t index) noexcept;
    // A message reported verbatim at the running script's file and line.
    static void ReportMessage(JSContext* context, const WideString& message) noexcept;
    // Takes the pending exception and reports it through the running
    // context (dropped outside any world).
    static void ReportPendingException(JSContext* context) noexcept;

protected:
    // After the engine refused a run: the pending exception, or why the
    // interrupt callback stopped it, reported through this context.
    void ReportFailure() noexcept;

private:
    bool Call(const char* name, const JS::HandleValueArray& args);

    ScriptEngine& engine_;
    ScriptRootSlot scope_;
    std::vector<NarrowString> functionNames_;
    // The file name its last program shared with another behavior carries,
    // and the one it stands for here.
    WideString borrowedFileName_;
    WideString fileName_;
    bool putDown_ = false;
};
