#pragma once
// The interpreter of model chunk files.
#include "Core/QVChunk/QVInterpreter.h"

class QVMInterpreter final : public QVInterpreter {
public:
    QVMInterpreter();
};
