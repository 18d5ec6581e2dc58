#pragma once
// The native of a method that takes any arguments, does nothing and answers
// undefined: kept so that scripts written against it still run.
#include "Core/ScriptEngine/SpiderMonkey.h"

inline bool InertScriptMethod(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}
