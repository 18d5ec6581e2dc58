#pragma once
// How a script world reaches the page and the user: messages, dialogs, the
// beep, navigation, the page's external commands and script errors. The
// player implements it; called on the thread that runs the world's scripts.
#include "Common/Code/WideString.h"

#include <cstdint>

class IScriptHost {
public:
    virtual void Alert(const WideString& text) = 0;
    virtual void Output(const WideString& text) = 0;
    virtual void Beep() = 0;
    virtual bool Navigate(const WideString& url, int32_t flags, const WideString& target, const WideString& postData,
                          const WideString& headers) = 0;
    virtual void ExternalCommand(const WideString& command, const WideString& parameter) = 0;
    virtual bool Confirm(const WideString& text) = 0;
    // Writes the answer into the buffer, cut to fit the capacity with its
    // terminating zero.
    virtual void Prompt(const WideString& text, const WideString& defaultText, int32_t capacity, char16_t* buffer) = 0;
    virtual bool Reserved(int32_t, int32_t) { return true; }
    virtual void ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                                   const WideString& fileName, int32_t reserved2, int32_t line) = 0;

protected:
    ~IScriptHost() = default;
};
