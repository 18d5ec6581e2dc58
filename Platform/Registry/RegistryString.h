#pragma once
// A string value read the way the system's callers need it: into a buffer
// of a given size, REG_SZ only.
#include "Platform/Registry/Registry.h"

#include <cstdint>
#include <string>

// True when the key below root opens for KEY_QUERY_VALUE and the value is a
// REG_SZ whose text with its terminating zero fits bufferBytes; the text
// ends at its first zero byte. text is emptied first.
bool ReadRegistryString(HKEY root, const char* keyPath, const char* valueName, uint32_t bufferBytes,
                        std::string& text);
