#pragma once
// One script error on its way to the world's error sink.
#include "Common/Code/WideString.h"

#include <cstdint>

struct ScriptErrorRecord {
    int32_t errorNumber = 0;
    WideString message;
    WideString fileName;
    int32_t line = 0;
};
