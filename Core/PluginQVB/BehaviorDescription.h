#pragma once
// A behavior's definition as its XML carries it: name, version, typed
// parameters keyed by name and the script text.
#include "Common/Code/WideString.h"
#include "Core/Utility/BVSParam.h"

#include <cstdint>
#include <map>

struct BehaviorDescription {
    using ParameterMap = std::map<WideString, CBVSParam>;

    int32_t version = 0;
    WideString name;
    WideString script;
    ParameterMap params;
};
