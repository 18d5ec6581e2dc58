#pragma once
// The cursor as the "mouse" object sees it.
#include <cstdint>

class IScriptMouseHost {
public:
    // Relative to the viewport's top-left corner; either pointer may be null.
    virtual void GetPosition(int32_t* x, int32_t* y) = 0;
    // 0 left, 1 middle, 2 right.
    virtual bool GetButtonState(int32_t button) = 0;
    virtual int32_t GetCursor() = 0;
    // Answers the previous current cursor.
    virtual int32_t SetCursor(int32_t cursor) = 0;
    virtual int32_t GetCursorOverride() = 0;
    // Answers the previous override.
    virtual int32_t SetCursorOverride(int32_t cursor) = 0;

protected:
    ~IScriptMouseHost() = default;
};
