#pragma once
// Running scripts in a script world from a test.
#include "Core/Presentation/IScriptWorld.h"

#include <string>

// The scriptlet's value as text, or "error: MESSAGE".
std::string ScriptletValue(IScriptWorld& world, const char16_t* source);
std::string ScriptletValue(IScriptWorld& world, const std::string& source);
// Runs the source as a program of its own (script id 7, file "test.js"),
// so its errors reach the world's host.
void RunProgram(IScriptWorld& world, const char* source);
