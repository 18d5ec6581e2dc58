#pragma once
// The first context of a script world: the global object and every script
// object belong to it, and while capturing it keeps an error instead of
// reporting it, which is how a host scriptlet gets its error text back.
#include "Core/ScriptEngine/ScriptContext.h"

class MainScriptContext final : public ScriptContext {
public:
    explicit MainScriptContext(ScriptEngine& engine);

    bool IsMainContext() const noexcept override { return true; }
    void ReportError(const ScriptErrorRecord& record) override;

    // Turns capturing on or off and forgets any captured error.
    void SetCapture(bool on) noexcept;
    bool GetCapturedError(NarrowString* message, NarrowString* fileName, int32_t* line) const;
    // Evaluates with capture: the result value's text, or the bare error
    // message with the error flag set. Never raises.
    bool EvaluateCaptured(const char* fileName, const char* source, BaseScriptObject* scope, bool* errorFlag,
                          NarrowString* text) noexcept;
    void CollectGarbage() noexcept;

private:
    bool capturing_ = false;
    bool hasError_ = false;
    int32_t capturedLine_ = 0;
    NarrowString capturedFile_;
    NarrowString capturedMessage_;
};
