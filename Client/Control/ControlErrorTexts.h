#pragma once
// The texts of the control's error page: the error's full text, and the
// short text the page shows (with the line that invites a click).
#include "Common/Code/HResult.h"
#include "Platform/Resources/StringTable.h"

#include <string>
#include <string_view>

struct ControlErrorTexts {
    std::u16string text;
    // The page's text before the line that invites a click.
    std::u16string pageText;
    std::u16string shortText;
};

// The texts for the code and the error's own text (empty when it has
// none), from the string table given (the control's by default).
ControlErrorTexts MakeControlErrorTexts(HRESULT code, std::u16string_view ownText, const StringTable& table);
ControlErrorTexts MakeControlErrorTexts(HRESULT code, std::u16string_view ownText);

// True for the codes whose own text the page shows; every other code shows
// the general error text.
bool ShowsItsOwnText(HRESULT code);
