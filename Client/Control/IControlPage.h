#pragma once
// What the page does for the control: its browser's navigation, the
// script output and the script errors, and hearing that the preferences
// were started. Called from the player's control thread as well as the UI
// thread; an implementation is safe to call from both. The script dialogs
// are the control's own.
#include <cstdint>
#include <string_view>

class IControlPage {
public:
    virtual ~IControlPage() = default;
    virtual void Output(std::u16string_view text) = 0;
    // The page's browser opens the URL; false when it could not.
    virtual bool Navigate(std::u16string_view url, int32_t flags, std::u16string_view target,
                          std::u16string_view postData, std::u16string_view headers) = 0;
    virtual void Beep() = 0;
    // A script error, told whether or not its box is shown.
    virtual void ScriptError(std::u16string_view file, int32_t line, std::u16string_view message) = 0;
    // The menu started the program that opens the preferences.
    virtual void PreferencesStarted(std::u16string_view program) = 0;
};
