#pragma once
// The interpreter of MPEG audio files: the music streams them from their URL.
#include "Core/UCXLib/MediaInterpreter.h"

class MP3Interpreter final : public MediaInterpreter {
public:
    MP3Interpreter();

protected:
    void HandOverSource(const char16_t* sourceUrl, CComponentAdapter& adapter) override;
};
