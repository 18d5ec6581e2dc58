#pragma once
// A recording script host that also hands each output to the test, which
// can act inside the script's call (queue an event, detach a behavior).
#include "tests/support/RecordingScriptHost.h"

#include <functional>

class OutputHookHost : public RecordingScriptHost {
public:
    void Output(const WideString& text) override
    {
        RecordingScriptHost::Output(text);
        if (onOutput)
            onOutput(text);
    }
    std::function<void(const WideString&)> onOutput;
};
