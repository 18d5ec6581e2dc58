#pragma once
// The interpreter of behavior chunk files.
#include "Core/QVChunk/QVInterpreter.h"

class QVBInterpreter final : public QVInterpreter {
public:
    QVBInterpreter();
};
