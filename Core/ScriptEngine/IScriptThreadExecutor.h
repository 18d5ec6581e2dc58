#pragma once
// Runs work on the thread that owns a script world. A script world is only
// ever touched on its control thread; a call from any other thread is
// handed to the owner through this interface, which the owner provides.
#include <functional>

class IScriptThreadExecutor {
public:
    // Runs the task on the owner thread and returns once it has run. Never
    // called on the owner thread itself.
    virtual void RunOnOwnerThread(const std::function<void()>& task) = 0;

protected:
    ~IScriptThreadExecutor() = default;
};
