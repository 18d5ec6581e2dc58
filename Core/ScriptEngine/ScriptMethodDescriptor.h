#pragma once
// One method of a script class: its name, its native and the argument
// count the engine is told.
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>
#include <vector>

struct ScriptMethodDescriptor {
    const char* name;
    JSNative native;
    uint16_t argumentCount;
};

using ScriptMethodList = std::vector<ScriptMethodDescriptor>;
