#pragma once
// What the control thread drives: one operation per dequeued command, one
// per paused frame, one per stepped or played frame.
#include "Core/Utility/RefCounted.h"

#include <cstdint>
#include <memory>

class ControlClient {
public:
    virtual ~ControlClient() = default;
    virtual void OnCommand(int32_t code, RefCounted* object, void* param) = 0;
    virtual void OnIdle() = 0;
    virtual void OnTick() = 0;
    // Called on the control thread as it starts, before anything else.
    virtual void OnThreadStarted() {}
    // Called on the stopping thread before the stop is posted: whatever the
    // control thread runs for long (scripts) should give up soon.
    virtual void OnStopRequested() {}
    // Called on the stopping thread when the controller lets go of a thread
    // that would not stop. The thread holds what this answers until it
    // ends, so whatever its call in progress uses stays alive; the client
    // is not called again.
    virtual std::shared_ptr<void> KeepAliveWhileAbandoned() { return nullptr; }
};
