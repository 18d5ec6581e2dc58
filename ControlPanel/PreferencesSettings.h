#pragma once
// What the Preferences page edits, read from and written to the
// preferences store.
#include <string>

struct PreferencesSettings {
    bool automaticallyUpdate = true;
    bool scriptDebugger = false;
};

// Automatic update is on unless AutomaticallyUpdate is "0"; the script
// debugger is on when EnableScriptDebugger is not 0.
PreferencesSettings LoadPreferencesSettings();
// On deletes AutomaticallyUpdate, off stores "0"; EnableScriptDebugger
// becomes 0 or 1. The "PATH: REASON" of the write the store refused; empty
// when it took them.
std::string SavePreferencesSettings(const PreferencesSettings& settings);

// "Client Version: " with the installed version, or "<Unknown>" without one.
std::string ClientVersionLine();
