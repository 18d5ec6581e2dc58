#pragma once
// The script host of presentations played without a page: what scripts say
// goes nowhere, dialogs answer no and the empty text.
#include "Core/DOM/IScriptHost.h"

class QuietScriptHost : public IScriptHost {
public:
    void Alert(const WideString&) override {}
    void Output(const WideString&) override {}
    void Beep() override {}
    bool Navigate(const WideString&, int32_t, const WideString&, const WideString&, const WideString&) override
    {
        return false;
    }
    void ExternalCommand(const WideString&, const WideString&) override {}
    bool Confirm(const WideString&) override { return false; }
    void Prompt(const WideString&, const WideString&, int32_t capacity, char16_t* buffer) override
    {
        if (capacity > 0 && buffer)
            buffer[0] = 0;
    }
    void ReportScriptError(int32_t, int32_t, const WideString&, const WideString&, int32_t, int32_t) override {}
};
