#pragma once
// A percent from a script (an opacity, a specular power) lies from 0 to 100;
// anything else is script error 3 and reaches no component.
#include "Core/ScriptEngine/CScriptErrorException.h"

namespace PercentArgument {

inline void Require(float percent)
{
    if (!(percent >= 0.0f && percent <= 100.0f))
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
}

}  // namespace PercentArgument
