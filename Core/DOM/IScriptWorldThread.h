#pragma once
// The thread a script world lives on (its player's control thread), as the
// world's owner provides it: whether the caller is on it, and the bounded
// hand-over of work from any other thread.
#include "Core/ScriptEngine/IScriptThreadExecutor.h"

class IScriptWorldThread : public IScriptThreadExecutor {
public:
    // True on the world's thread, and while no such thread runs.
    virtual bool IsWorldThread() const = 0;

protected:
    ~IScriptWorldThread() = default;
};
