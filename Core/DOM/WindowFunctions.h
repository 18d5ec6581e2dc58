#pragma once
// The eight global functions through which behavior scripts reach the user
// and the page: alert, output, confirm, prompt, beep, externalCommand,
// navigate and reportError.
class ScriptEngine;

// Defines them on the world's global object.
void DefineWindowFunctions(ScriptEngine& engine);
