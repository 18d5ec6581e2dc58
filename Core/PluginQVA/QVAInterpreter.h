#pragma once
// The interpreter of animation track chunk files.
#include "Core/QVChunk/QVInterpreter.h"

class QVAInterpreter final : public QVInterpreter {
public:
    QVAInterpreter();
    // Keeps no services: every kind is ignored.
    HRESULT Initialize(int32_t, void*) override { return S_OK; }
};
