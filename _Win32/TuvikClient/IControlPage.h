#pragma once
// What the page answers for the control: the user's dialogs, navigation
// and script output. Called from the player's control thread as well as
// the UI thread; an implementation is safe to call from both. Each dialog
// stands for a modal box on the calling thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class IControlPage {
public:
    virtual ~IControlPage() = default;
    virtual void Output(std::u16string_view text) = 0;
    virtual void Alert(std::u16string_view title, std::u16string_view text) = 0;
    // True for OK.
    virtual bool Confirm(std::u16string_view title, std::u16string_view text) = 0;
    // The answer for OK; none for Cancel.
    virtual std::optional<std::u16string> Prompt(std::u16string_view text, std::u16string_view defaultText) = 0;
    // True for Retry, false for Cancel.
    virtual bool ScriptErrorBox(std::u16string_view title, std::u16string_view text) = 0;
    // The page's browser opens the URL; false when it could not.
    virtual bool Navigate(std::u16string_view url, int32_t flags, std::u16string_view target,
                          std::u16string_view postData, std::u16string_view headers) = 0;
    virtual void Beep() = 0;
};
