#pragma once
// The interpreter of video files (AVI, MPEG, QuickTime, ASF, WMV): the video plays them from their URL.
#include "Core/UCXLib/MediaInterpreter.h"

class WMMInterpreter final : public MediaInterpreter {
public:
    WMMInterpreter();

protected:
    void HandOverSource(const char16_t* sourceUrl, CComponentAdapter& adapter) override;
};
