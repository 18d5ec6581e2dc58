#pragma once
// The control's module name in its log records and errors.
inline constexpr const char16_t* kControlSource = u"_Win32\\TuvikClient\\TuvikClient";
