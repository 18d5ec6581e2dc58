#pragma once
// The interpreter of sound chunk files.
#include "Core/QVChunk/QVInterpreter.h"

class QVSInterpreter final : public QVInterpreter {
public:
    QVSInterpreter();
};
