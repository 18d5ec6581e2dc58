#pragma once
// The view's size as the "window" object sees it.
#include <cstdint>

class IScriptWindowHost {
public:
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;

protected:
    ~IScriptWindowHost() = default;
};
