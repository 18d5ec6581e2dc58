#pragma once
// Text values of the machine store's class root (HKEY_CLASSES_ROOT), for
// server registration: paths are key paths with backslashes, an empty value
// name is the key's default value.
#include <optional>
#include <string>

// Creates the key as needed and writes a REG_SZ value.
bool SetClassesRootText(const std::string& keyPath, const char* valueName, const std::string& text);
// The text of a REG_SZ value, up to its first zero; nothing when the key or
// value is missing, of another type, or longer than 64 KiB.
std::optional<std::string> GetClassesRootText(const std::string& keyPath, const char* valueName);
// Removes the key and all below it; true also when it was not there.
bool DeleteClassesRootTree(const std::string& keyPath);
