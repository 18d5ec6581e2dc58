#pragma once
// A page that navigates or not as a test tells it and keeps a line for
// everything it was asked, from any thread.
#include "Client/Control/IControlPage.h"

#include <mutex>
#include <string>
#include <vector>

class RecordingControlPage : public IControlPage {
public:
    struct Answers {
        bool navigates = true;
    };

    RecordingControlPage() : RecordingControlPage(Answers()) {}
    explicit RecordingControlPage(Answers answers) : answers_(std::move(answers)) {}

    void Output(std::u16string_view text) override;
    bool Navigate(std::u16string_view url, int32_t flags, std::u16string_view target, std::u16string_view postData,
                  std::u16string_view headers) override;
    void Beep() override;
    void ScriptError(std::u16string_view file, int32_t line, std::u16string_view message) override;
    void PreferencesStarted(std::u16string_view program) override;

    std::vector<std::string> Lines() const;

private:
    void Record(std::string line);

    const Answers answers_;
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};
