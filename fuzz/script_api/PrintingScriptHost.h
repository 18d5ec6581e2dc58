#pragma once
// A quiet script host that also writes what scripts say and the errors
// they raise to standard error, to see what a fuzzed program did.
#include "Common/Code/Utf8.h"
#include "samples/QuietScriptHost.h"

#include <cstdio>

class PrintingScriptHost : public QuietScriptHost {
public:
    void Alert(const WideString& text) override { Print("alert", text); }
    void Output(const WideString& text) override { Print("output", text); }
    void ReportScriptError(int32_t number, int32_t, const WideString& message, const WideString& fileName, int32_t,
                           int32_t line) override
    {
        std::fprintf(stderr, "script error %d: %s (%s:%d)\n", number, Utf16ToUtf8Lossy(message.View()).c_str(),
                     Utf16ToUtf8Lossy(fileName.View()).c_str(), line);
    }

private:
    static void Print(const char* what, const WideString& text)
    {
        std::fprintf(stderr, "%s: %s\n", what, Utf16ToUtf8Lossy(text.View()).c_str());
    }
};
