#pragma once
// A script host that writes every call as one line ("alert: TEXT", ...)
// and answers confirm and prompt as told.
#include "Core/DOM/IScriptHost.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// "script error N: MESSAGE (FILE:LINE)", as hosts print a script error.
std::string ScriptErrorLine(int32_t number, const std::string& message, const std::string& file, int32_t line);

class RecordingScriptHost : public IScriptHost {
public:
    void Alert(const WideString& text) override;
    void Output(const WideString& text) override;
    void Beep() override;
    bool Navigate(const WideString& url, int32_t flags, const WideString& target, const WideString& postData,
                  const WideString& headers) override;
    void ExternalCommand(const WideString& command, const WideString& parameter) override;
    bool Confirm(const WideString& text) override;
    void Prompt(const WideString& text, const WideString& defaultText, int32_t capacity, char16_t* buffer) override;
    void ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                           const WideString& fileName, int32_t reserved2, int32_t line) override;

    std::vector<std::string> Lines() const;
    // The thread of the last call.
    std::thread::id LastThread() const;
    void Clear();

    bool confirmAnswer = false;
    // Written into the prompt's buffer as far as its capacity allows.
    std::u16string promptAnswer;

private:
    void Record(std::string line);

    mutable std::mutex lock_;
    std::vector<std::string> lines_;
    std::thread::id lastThread_;
};
