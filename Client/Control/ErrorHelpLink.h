#pragma once
// The error page's help link: the help page's address with the installed
// client version and the error code.
#include "Common/Code/HResult.h"

#include <string>
#include <string_view>

// The template (with one "%s" for the version and one "%08X" for the code)
// filled with the version percent-escaped and the code as eight
// hexadecimal digits.
std::string FormatErrorHelpUrl(std::string_view urlTemplate, std::string_view version, HRESULT code);

// The link for the code: the control's help page and the installed version
// (empty when none is recorded).
std::string ErrorHelpUrl(HRESULT code);
