#pragma once
// The codes the scripting modules raise: the engine's (its runtime, its
// contexts, text it cannot take) and the script objects'.
#include "Common/Code/QVExceptionClass.h"

inline constexpr HRESULT kScriptEngineError = static_cast<HRESULT>(0x80043C8D);
inline constexpr HRESULT kScriptObjectError = static_cast<HRESULT>(0x80043C8C);
