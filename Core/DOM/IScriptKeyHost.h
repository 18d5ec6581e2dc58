#pragma once
// The keyboard's state as the "key" object sees it, by engine key code.
#include <cstdint>

class IScriptKeyHost {
public:
    virtual bool GetKeyState(int32_t key) = 0;

protected:
    ~IScriptKeyHost() = default;
};
