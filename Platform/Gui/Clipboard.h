#pragma once
// The desktop's clipboard (the CLIPBOARD selection), used on the UI thread.
#include <optional>
#include <string>
#include <string_view>

// Offers the UTF-8 text to other programs; false without a display.
bool SetClipboardText(std::string_view text);
// The clipboard's text; none when it holds none or there is no display.
std::optional<std::string> GetClipboardText();
