#pragma once
// Held while a call of a script waits for the user (a dialog and its
// answer): the wait is not the script's run time, so the watchdog does not
// count it, nor does the frame's budget. Held on the thread that runs the
// script; outside a run it changes nothing.
class ScriptThreadRuntime;

class ScriptUserWait {
public:
    ScriptUserWait() noexcept;
    ~ScriptUserWait();
    ScriptUserWait(const ScriptUserWait&) = delete;
    ScriptUserWait& operator=(const ScriptUserWait&) = delete;

private:
    ScriptThreadRuntime* runtime_;
};
