#pragma once
// Opening the applet's property sheet from the Control Panel's double-click.
// A test may drive the sheet instead of a user: TUVIK_APPLET_SCRIPT names a
// sheet script (SheetScript.h) whose output goes to the standard output.
#include "ControlPanel/SheetScriptRunner.h"

inline constexpr const char* kAppletScriptVariable = "TUVIK_APPLET_SCRIPT";

// Builds and runs the sheet modally, with the Debug page when Shift is held
// (or the script asks for it); steps, when given, drive it. Why it could
// not be shown (no display), its script not be carried out, or its changes
// not be saved; empty when all went as asked.
std::string RunPrefsSheet(const std::vector<SheetStep>* steps, const SheetScriptHooks& hooks);
// The same, driven by the script the environment names, if any (one that
// cannot be read is a failure too).
std::string OpenPrefsSheetFromApplet();
