#pragma once
// The one global object of a script world: its JSObject is the global of
// the world's realm. It holds the script error texts, the world's error sink
// and environment, and the prototypes of the script classes by class id.
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/IScriptErrorSink.h"

#include <cstdint>
#include <map>

struct ScriptEnvironment;

class GlobalScriptObject final : public BaseScriptObject {
public:
    static constexpr int32_t kClassId = -1;
    static const JSClass* Class() noexcept;

    // Binds itself to the world's global JSObject.
    GlobalScriptObject(MainScriptContext& mainContext, JSObject* global);
    ~GlobalScriptObject() override;

    const JSClass* GetJSClass() const override { return Class(); }
    int32_t GetClassId() const override { return kClassId; }
    BaseScriptObject* Construct(JSContext*, JS::HandleObject, const JS::HandleValueArray&) override { return nullptr; }
    void ReleaseClassStatics() override {}
    // The global object is kept alive by its world, never by counted roots.
    void AddRoot() override {}
    void RemoveRoot() override {}

    // Hands the six values to the error sink unchanged; dropped without one.
    virtual void ReportToHost(int32_t errorNumber, int32_t reserved, const WideString& message,
                              const WideString& fileName, int32_t reserved2, int32_t line);

    void SetErrorTable(const char* const* rows, uint32_t rowCount) noexcept;
    // The table row, or "Unknown Error" outside it.
    WideString GetErrorMessage(uint32_t index) const;
    void SetErrorSink(IScriptErrorSink* sink) noexcept { errorSink_ = sink; }
    void SetEnvironment(ScriptEnvironment* environment) noexcept { environment_ = environment; }
    ScriptEnvironment* GetEnvironment() const noexcept { return environment_; }
    MainScriptContext& GetMainContext() const noexcept { return mainContext_; }

    bool FindClassPrototype(int32_t classId, BaseScriptObject** prototype) const;
    // An id already present keeps its first prototype.
    bool RegisterClassPrototype(int32_t classId, BaseScriptObject* prototype);
    // Deletes every property of the global object and, depth first, of the
    // objects they hold (a declared variable, which cannot be deleted, is
    // set to undefined); each property goes before its value is visited,
    // so cycles end.
    void ClearScope();

private:
    MainScriptContext& mainContext_;
    const char* const* errorRows_ = nullptr;
    uint32_t errorRowCount_ = 0;
    ScriptEnvironment* environment_ = nullptr;
    IScriptErrorSink* errorSink_ = nullptr;
    std::map<int32_t, BaseScriptObject*> classPrototypes_;
};
