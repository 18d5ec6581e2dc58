#pragma once
// The applet's one export: the Control Panel's messages and their answers.
// It offers one entry, "Tuvik Client", whose double-click opens the
// property sheet. Index arguments other than 0 name no entry.
#include "ControlPanel/ControlPanelApplet.h"

extern "C" int32_t CPlApplet(void* window, uint32_t message, intptr_t parameter1, intptr_t parameter2);
extern "C" const char* TuvikAppletSheetFailure();

inline constexpr const char* kAppletName = "Tuvik Client";
inline constexpr const char* kAppletInfo = "Preferences and statistics for Tuvik Client";
