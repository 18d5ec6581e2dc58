/*
 * Looks the environment up through the context's global object on each call, so a host is read
 * from the world running at that moment.
 */
#include "Core/DOM/ScriptHostAccess.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptContext.h"

const ScriptEnvironment* ScriptHostAccess::EnvironmentOf(JSContext* context)
{
    GlobalScriptObject* global = ScriptContext::GlobalFromJSContext(context);
    return global ? global->GetEnvironment() : nullptr;
}

void ScriptHostAccess::RaiseNoHost(const char16_t* module, int32_t line)
{
    ThrowQVException(module, line, kNoHost);
}
