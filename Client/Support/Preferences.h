#pragma once
// The preferences store: strings and 32-bit numbers under any key of the
// user or machine registry, and the wrappers bound to the per-user
// preferences key. No call raises; a failure (key missing, access denied,
// wrong type, value too long) is a false result.
#include "Common/Code/NarrowString.h"
#include "Platform/Registry/Registry.h"

#include <cstdint>

inline constexpr const char* kPreferencesKey = "Software\\Tuvik\\Client\\2.0\\Preferences";

// A string is read into 260 bytes, its terminating zero included; a longer
// one counts as missing.
inline constexpr uint32_t kRegistryStringBuffer = 260;

// Empties out first; true when the key opens and the value is a REG_SZ that
// fits. An empty value name is the key's default value.
bool RegGetString(const char* keyPath, const char* valueName, NarrowString& out, HKEY root);
// Creates the key when missing and writes the text as REG_SZ, its
// terminating zero included.
bool RegSetString(const char* keyPath, const char* valueName, const char* text, HKEY root);
// Zeroes out first; true when the value is a REG_DWORD.
bool RegGetDword(const char* keyPath, const char* valueName, uint32_t& out, HKEY root);
bool RegSetDword(const char* keyPath, const char* valueName, uint32_t value, HKEY root);

bool PrefGetString(const char* valueName, NarrowString& out);
bool PrefSetString(const char* valueName, const char* text);
bool PrefGetDword(const char* valueName, uint32_t& out);
bool PrefSetDword(const char* valueName, uint32_t value);
// True when the key opens and the value existed.
bool PrefDelete(const char* valueName);

// The environment variable by which a host turns the script debugger
// preference on for its own process ("1"), leaving the stored value alone.
inline constexpr const char* kScriptDebuggerForThisRun = "TUVIK_SCRIPT_DEBUGGER";
// EnableScriptDebugger as this process sees it: 1 when the variable above
// says so, otherwise the stored value (false when there is none).
bool PrefGetScriptDebugger(uint32_t& out);
