/*
 * Gives tests short calls for evaluating a scriptlet or running a program in a script world, with
 * results and errors as UTF-8 text.
 */
#include "tests/support/ScriptWorldChecks.h"

#include "Common/Code/Utf8.h"
#include "Core/ScriptEngine/ScriptEngine.h"

#include <cstring>

std::string ScriptletValue(IScriptWorld& world, const char16_t* source)
{
    bool error = false;
    WideString result;
    world.EvaluateScriptlet(source, &error, &result);
    return (error ? "error: " : "") + Utf16ToUtf8Lossy(result.View());
}

std::string ScriptletValue(IScriptWorld& world, const std::string& source)
{
    // The temporary wide string lives until the call returns, so its text stays valid.
    return ScriptletValue(world, WideString(source.c_str()).GetText());
}

void RunProgram(IScriptWorld& world, const char* source)
{
    world.GetScriptEngine()->RunScript("test.js", source, std::strlen(source), nullptr, 7);
}
