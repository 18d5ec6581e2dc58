/*
 * Switches script errors between normal reporting and a held copy. EvaluateCaptured turns capture
 * on, evaluates, and reads what ReportError stored meanwhile; capture is then turned off, which
 * also wipes the stored error.
 */
#include "Core/ScriptEngine/MainScriptContext.h"

#include "Common/Code/Swallowing.h"
#include "Core/ScriptEngine/ScriptEngine.h"

#include <cstring>

MainScriptContext::MainScriptContext(ScriptEngine& engine) : ScriptContext(engine) {}

void MainScriptContext::ReportError(const ScriptErrorRecord& record)
{
    if (!capturing_) {
        ScriptContext::ReportError(record);
        return;
    }
    // A later error overwrites an earlier one, so the last reported is kept.
    hasError_ = true;
    capturedLine_ = record.line;
    capturedFile_ = NarrowString(record.fileName.GetText());
    capturedMessage_ = NarrowString(record.message.GetText());
}

void MainScriptContext::SetCapture(bool on) noexcept
{
    capturing_ = on;
    hasError_ = false;
    capturedLine_ = 0;
    capturedFile_.Empty();
    capturedMessage_.Empty();
}

// Without a captured error the three outputs are left untouched.
bool MainScriptContext::GetCapturedError(NarrowString* message, NarrowString* fileName, int32_t* line) const
{
    if (!hasError_)
        return false;
    *message = capturedMessage_;
    *fileName = capturedFile_;
    *line = capturedLine_;
    return true;
}

bool MainScriptContext::EvaluateCaptured(const char* fileName, const char* source, BaseScriptObject* scope,
                                         bool* errorFlag, NarrowString* text) noexcept
{
    if (errorFlag)
        *errorFlag = false;
    SetCapture(true);
    bool evaluated = false;
    Swallowing([&] {
        text->Empty();
        evaluated = Evaluate(fileName, source, source ? std::strlen(source) : 0, scope, text);
        // The message replaces any result text, and must be copied here because SetCapture(false)
        // below empties it.
        if (hasError_) {
            if (errorFlag)
                *errorFlag = true;
            *text = capturedMessage_;
        }
    });
    SetCapture(false);
    return evaluated;
}

void MainScriptContext::CollectGarbage() noexcept
{
    // Without a context there is nothing to collect.
    if (JSContext* context = GetJSContext())
        JS_GC(context);
}
