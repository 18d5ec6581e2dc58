#pragma once
// Text values of the machine store's class root (HKEY_CLASSES_ROOT), for
// server registration: paths are key paths with backslashes, an empty value
// name is the key's default value.
#include "Common/Code/HResult.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One text value of a registration: its key, value name ("" the default)
// and text.
struct ClassesRootEntry {
    std::string key;
    std::string valueName;
    std::string text;
};

// Creates the key as needed and writes a REG_SZ value.
bool SetClassesRootText(const std::string& keyPath, const char* valueName, const std::string& text);
// The text of a REG_SZ value, up to its first zero; nothing when the key or
// value is missing, of another type, or longer than 64 KiB.
std::optional<std::string> GetClassesRootText(const std::string& keyPath, const char* valueName);
// Removes the key and all below it; true also when it was not there.
bool DeleteClassesRootTree(const std::string& keyPath);
// Writes each entry; false at the first the store refuses.
bool SetClassesRootTexts(const std::vector<ClassesRootEntry>& entries);
// The first entry the store lacks (its key, or its value of another type);
// none when it holds them all.
std::optional<ClassesRootEntry> FirstMissingClassesRootText(const std::vector<ClassesRootEntry>& entries);

// Runs writes with every change they make to the class root grouped in one
// transaction: the store keeps them all or none. A failed result rolls them
// back and is the result; SELFREG_E_CLASS when the store cannot take the
// group.
HRESULT InClassesRootTransaction(const std::function<HRESULT()>& writes);
