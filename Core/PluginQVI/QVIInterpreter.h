#pragma once
// The interpreter of image chunk files.
#include "Core/QVChunk/QVInterpreter.h"

class QVIInterpreter final : public QVInterpreter {
public:
    QVIInterpreter();
};
