#pragma once
// How one behavior parameter crosses the behavior adapter: its type, flag,
// range and four texts. The texts are whole strings, never cut to a buffer.
#include "Common/Code/WideString.h"

#include <cstdint>

struct BehaviorParamRecord {
    int32_t type = 0;
    bool animatable = false;
    float min = 0.0f;
    float max = 0.0f;
    WideString name;
    WideString formalName;
    WideString help;
    // The value as text, lists with their items ("a,b;1").
    WideString value;
};
